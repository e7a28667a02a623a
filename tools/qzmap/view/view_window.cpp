/*
 * Shows a map in a GLFW window and redraws it as the mouse and keys move the camera. GLFW's
 * callbacks change the camera, the exaggeration and a few flags; run reads the flags and decides
 * whether to draw, refresh the title or wait. Input leads to quick frames from drawMoving, and
 * after kSettleSeconds of quiet to a frame from drawStill, which new input can cut short. Drawing
 * needs the window's context, so the window is made before the drawing and destroyed after it.
 */
#include "view_window.hpp"

#include <chrono>
#include <cmath>
#include <optional>

#include "gl_headers.hpp"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "relief_render.hpp"
#include "tool_error.hpp"
#include "view_camera.hpp"
#include "view_title.hpp"

namespace qz::tool {
namespace {

using Clock = std::chrono::steady_clock;

// One step up from 0.5 gives 0.625, and one step down from there gives 0.5 again.
constexpr float kExaggerationStep = 1.25f;

// GLFW's error callback carries no user pointer, so the text is kept in a static.
std::string& lastGlfwError() {
  static std::string text;
  return text;
}

// GLFW for the life of the window; its errors become the window's.
class GlfwSession {
 public:
  GlfwSession() {
    // Set before glfwInit, so that a failure of glfwInit itself leaves its text for the message.
    glfwSetErrorCallback([](int, const char* text) { lastGlfwError() = text; });
    if (!glfwInit()) throw ToolError("window", "cannot be opened: " + lastGlfwError());
  }
  // Also destroys a window left over when ViewWindow's constructor throws after opening it, since
  // ~ViewWindow does not run then.
  ~GlfwSession() { glfwTerminate(); }
  GlfwSession(const GlfwSession&) = delete;
  GlfwSession& operator=(const GlfwSession&) = delete;
};

GLFWwindow* openWindow(const ViewSettings& settings, const std::string& title) {
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  GLFWwindow* window =
      glfwCreateWindow(settings.width, settings.height, title.c_str(), nullptr, nullptr);
  if (!window) throw ToolError("window", "cannot be opened: " + lastGlfwError());
  glfwMakeContextCurrent(window);
  glfwSwapInterval(0);  // a frame as soon as it is drawn
  return window;
}

enum class Drag { none, orbit, pan };

class ViewWindow {
 public:
  ViewWindow(DrawPic3D draw, const MapData& map, const ViewSettings& settings)
      : map_(map),
        settings_(settings),
        window_(openWindow(settings, title())),
        drawing_(std::in_place, draw, map, settings.exaggeration),
        camera_(framing(settings.angles)) {
    // The callbacks are plain functions without captures and find the object through this pointer,
    // so it must not move.
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
      of(w).onButton(button, action);
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) { of(w).onCursor(x, y); });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double, double y) { of(w).onScroll(y); });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
      if (action != GLFW_RELEASE) of(w).onKey(key);
    });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int c) { of(w).onChar(c); });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) { of(w).moved(); });
    // An uncovered window needs a repaint but is no movement, so moving_ stays as it is.
    glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { of(w).needFrame_ = true; });
  }

  ~ViewWindow() {
    drawing_.reset();  // its lists belong to the window's context
    glfwDestroyWindow(window_);
  }
  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;

  void run() {
    while (!glfwWindowShouldClose(window_)) {
      if (needFrame_) drawFrame();
      if (needFrame_) continue;  // a still frame stopped for an input
      if (cursorMoved_) showCursorSample();
      if (!moving_) {
        // Nothing is due until an event comes, so the wait has no time limit.
        glfwWaitEvents();
        continue;
      }
      // With the last input 0.05 s ago, 0.10 s are left to wait; an event ends the wait early and
      // the loop looks again.
      const double left = kSettleSeconds - seconds(Clock::now() - lastInput_);
      if (left > 0) {
        glfwWaitEventsTimeout(left);
      } else {
        moving_ = false;
        // Without a coarse copy the last frame stands and no second one is drawn.
        needFrame_ = drawing_->hasCoarse();
      }
    }
  }

 private:
  static ViewWindow& of(GLFWwindow* w) { return *static_cast<ViewWindow*>(glfwGetWindowUserPointer(w)); }
  static double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

  std::string title() const { return viewTitle(map_, facts_); }

  double aspect() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    // A minimised window has a framebuffer of 0 x 0; the ratio asked for, such as 1024 / 768,
    // avoids a division by zero.
    return w > 0 && h > 0 ? double(w) / double(h) : settings_.width / double(settings_.height);
  }

  ViewFraming framing(const CameraAngles& angles) const {
    // Takes the drawing's current exaggeration, so Home and t keep what + and - have set.
    const float exaggeration = drawing_ ? drawing_->exaggeration() : settings_.exaggeration;
    return frameView(reliefBlocks(map_, exaggeration), angles, window_ ? aspect() : 1.0);
  }

  // Something the person did: the picture moves.
  void moved() {
    // moving_ selects the quick drawing, changed_ stops a still frame under way, and needFrame_
    // makes run draw.
    moving_ = changed_ = needFrame_ = true;
    lastInput_ = Clock::now();
  }

  void onButton(int button, int action) {
    if (action == GLFW_RELEASE) {
      // Releasing any button ends the drag, even if another is still held.
      drag_ = Drag::none;
      return;
    }
    drag_ = button == GLFW_MOUSE_BUTTON_LEFT ? Drag::orbit : Drag::pan;
    // The drag is measured from the point of the press.
    glfwGetCursorPos(window_, &cursorX_, &cursorY_);
  }

  void onCursor(double x, double y) {
    const double dx = x - cursorX_, dy = y - cursorY_;
    cursorX_ = x, cursorY_ = y;
    cursorMoved_ = true;
    if (drag_ == Drag::none || (dx == 0 && dy == 0)) return;
    if (drag_ == Drag::orbit) {
      camera_.orbit(dx, dy);
    } else {
      // The cursor moves in window units but pan takes framebuffer pixels: with a window 800 wide
      // and a framebuffer of 1600, 10 units become 20 pixels.
      int w = 0, h = 0, ww = 0, wh = 0;
      glfwGetFramebufferSize(window_, &w, &h);
      glfwGetWindowSize(window_, &ww, &wh);
      if (w <= 0 || h <= 0 || ww <= 0 || wh <= 0) return;
      camera_.pan(dx * w / ww, dy * h / wh, w, h);
    }
    moved();
  }

  void onScroll(double steps) {
    camera_.zoom(steps);
    moved();
  }

  void onKey(int key) {
    if (key == GLFW_KEY_HOME) {
      camera_.reframe(framing(settings_.angles));
      moved();
    } else if (key == GLFW_KEY_ESCAPE) {
      glfwSetWindowShouldClose(window_, GLFW_TRUE);
    }
  }

  // Characters, not key codes, so + and - work wherever the keyboard layout puts them.
  void onChar(unsigned int c) {
    if (c == 't') {
      // From the top view t returns to the opening angles, not to those in use before it;
      // otherwise it keeps the current angles and sets top.
      CameraAngles angles = camera_.pose().angles.top ? settings_.angles : camera_.pose().angles;
      if (!camera_.pose().angles.top) angles.top = true;
      camera_.reframe(framing(angles));
      moved();
    } else if (c == '+' || c == '=') {
      exaggerate(true);
    } else if (c == '-') {
      exaggerate(false);
    }
  }

  // One step more or less: kept only where the preview could frame it.
  void exaggerate(bool more) {
    const float now = drawing_->exaggeration();
    const float next = more ? now * kExaggerationStep : now / kExaggerationStep;
    // The new height is tried on boxes of its own, so a refusal leaves the drawing and the camera
    // untouched.
    const auto boxes = reliefBlocks(map_, next);
    try {
      checkReliefCamera(frameBoxes(boxes, camera_.pose().angles, aspect()), settings_.height);
    } catch (const UsageError&) {
      return;
    }
    drawing_->setExaggeration(next);
    camera_.setRadius(reachFrom(boxes, camera_.framing().camera.target));
    moved();
  }

  void drawFrame() {
    const auto start = Clock::now();
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    if (w <= 0 || h <= 0) {  // minimised
      // Cleared so that run waits instead of spinning; the size callback asks for a frame when the
      // window returns.
      needFrame_ = false;
      return;
    }
    // Cleared before drawing, so that only input arriving during this frame can stop it.
    changed_ = false;
    const Camera camera = camera_.camera(double(w) / double(h));
    clearReliefFrame(w, h);
    setReliefState();
    loadCamera(camera);
    if (moving_) {
      drawing_->drawMoving();
    } else if (!drawing_->drawStill([this] {
                 // Handles events in the middle of a still frame; returning true abandons it.
                 glfwPollEvents();
                 return changed_ || glfwWindowShouldClose(window_);
               })) {
      // Without a swap the last whole picture stays on the screen, and needFrame_ is still set for
      // run to try again.
      return;
    }
    glfwSwapBuffers(window_);
    needFrame_ = false;
    drawn_ = {camera, w, h};
    facts_.frameMilliseconds = seconds(Clock::now() - start) * 1000.0;
    cursorMoved_ = true;  // the picture under it changed
  }

  // The sample under the cursor, from the depth of the last frame drawn.
  void showCursorSample() {
    cursorMoved_ = false;
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    // Reset first, so a cursor outside the picture or over no sample leaves no old reading in the
    // title.
    facts_.cursor.reset();
    if (drawn_ && ww > 0 && wh > 0) {
      const double x = cursorX_ * drawn_->width / ww, y = cursorY_ * drawn_->height / wh;
      if (x >= 0 && y >= 0 && x < drawn_->width && y < drawn_->height) {
        float depth = 1.0f;
        // OpenGL counts rows from the bottom: at height 768, y = 10.4 reads row 757.
        glReadPixels(GLint(x), GLint(drawn_->height - 1 - GLint(y)), 1, 1, GL_DEPTH_COMPONENT,
                     GL_FLOAT, &depth);
        // Adding 0.5 aims at the centre of the pixel whose depth was read.
        const auto point = unproject(drawn_->camera, drawn_->width, drawn_->height,
                                     std::floor(x) + 0.5, std::floor(y) + 0.5, depth);
        if (point) facts_.cursor = sampleAt(map_, *point);
      }
    }
    glfwSetWindowTitle(window_, title().c_str());
  }

  // The camera and size of the last finished frame, to which its depths belong; the live camera or
  // window may have changed since.
  struct Drawn {
    Camera camera;
    int width, height;
  };

  // Members are initialised in this order and rely on it: the title for window_ needs map_ and
  // facts_, drawing_ needs the window's context, and camera_ needs both window_ and drawing_. The
  // map is only referred to and must outlive the window.
  const MapData& map_;
  ViewSettings settings_;
  TitleFacts facts_{settings_.mapName, false, std::nullopt, std::nullopt};
  GLFWwindow* window_ = nullptr;
  std::optional<ReliefDrawing> drawing_;
  ViewCamera camera_;
  std::optional<Drawn> drawn_;
  bool needFrame_ = true, moving_ = false, changed_ = false, cursorMoved_ = false;
  Clock::time_point lastInput_;
  Drag drag_ = Drag::none;
  double cursorX_ = 0, cursorY_ = 0;
};

}  // namespace

void runViewWindow(DrawPic3D draw, const MapData& map, const ViewSettings& settings) {
  GlfwSession glfw;
  // The temporary window is destroyed at the end of this statement, before glfw shuts the library
  // down.
  ViewWindow(draw, map, settings).run();
}

}  // namespace qz::tool
