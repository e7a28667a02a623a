#include "render/view/view_window.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "render/gl_headers.hpp"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "render/relief_render.hpp"
#include "tool_error.hpp"
#include "render/view_camera.hpp"
#include "render/view/view_title.hpp"

namespace qz::tool {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kExaggerationStep = 1.25f;

std::string& lastGlfwError() {
  static std::string text;
  return text;
}

// GLFW for the life of the window; its errors become the window's.
class GlfwSession {
 public:
  GlfwSession() {
    glfwSetErrorCallback([](int, const char* text) { lastGlfwError() = text; });
    // GLFW starts by reaching the display (an X server; under Wine the
    // helper window made through it), so that is what its failure means.
    if (!glfwInit()) {
      std::string reason = lastGlfwError();
      while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
      throw ToolError("window", "cannot be opened (" + reason +
                                    "); the view needs a display (a desktop session, or an X server under Wine)");
    }
  }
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
  ViewWindow(DrawPic3D draw, ViewedMap& map, const ViewSettings& settings)
      : map_(map),
        draw_(draw),
        settings_(settings),
        shownVersion_(map.version()),
        window_(openWindow(settings, title())),
        drawing_(std::in_place, draw, map.map(), settings.exaggeration),
        camera_(framing(settings.angles)) {
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
      of(w).onButton(button, action);
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) { of(w).onCursor(x, y); });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double, double y) { of(w).onScroll(y); });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
      // Esc closes once it is let go, so that the window it closes gets
      // the key's release too: the next window on the screen does not
      // open under a key still held.
      if (key == GLFW_KEY_ESCAPE && action == GLFW_RELEASE) glfwSetWindowShouldClose(w, GLFW_TRUE);
      if (action != GLFW_RELEASE) of(w).onKey(key);
    });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int c) { of(w).onChar(c); });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) { of(w).moved(); });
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
      watchMap();
      if (needFrame_) drawFrame();
      if (needFrame_) continue;  // a still frame stopped for an input
      if (cursorMoved_ || title() != shownTitle_) showCursorSample();
      const double watchLeft = kWatchSeconds - seconds(Clock::now() - lastWatch_);
      if (!moving_) {
        glfwWaitEventsTimeout(std::max(watchLeft, 0.0));
        continue;
      }
      const double left = kSettleSeconds - seconds(Clock::now() - lastInput_);
      if (left > 0) {
        glfwWaitEventsTimeout(std::min(left, std::max(watchLeft, 0.0)));
      } else {
        moving_ = false;
        needFrame_ = drawing_->hasCoarse() || pictureWanted_;
      }
    }
  }

 private:
  static ViewWindow& of(GLFWwindow* w) { return *static_cast<ViewWindow*>(glfwGetWindowUserPointer(w)); }
  static double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

  std::string title() const {
    TitleFacts facts = facts_;
    facts.unsaved = map_.unsaved();
    facts.note = map_.note();
    return viewTitle(map_.map(), facts);
  }

  // The map on disk, looked at every kWatchSeconds.
  void watchMap() {
    if (seconds(Clock::now() - lastWatch_) < kWatchSeconds) return;
    lastWatch_ = Clock::now();
    map_.watch();
    showMap();
  }

  // A map changed by a key or read again from disk is recorded anew; the
  // camera keeps its pose over a map of the same size.
  void showMap() {
    if (map_.version() == shownVersion_) return;
    shownVersion_ = map_.version();
    const MapData& map = map_.map();
    const bool sameSize = map.rows == drawnRows_ && map.cols == drawnCols_;
    const float exaggeration = drawing_->exaggeration();
    drawing_.reset();
    drawing_.emplace(draw_, map, exaggeration);
    drawnRows_ = map.rows, drawnCols_ = map.cols;
    if (sameSize) {
      camera_.setRadius(reachFrom(reliefBlocks(map, exaggeration), camera_.framing().camera.target));
    } else {
      camera_.reframe(framing(settings_.angles));
    }
    facts_.cursor.reset();
    needFrame_ = true;
  }

  void press(MapKey key) {
    map_.press(key);
    showMap();
    glfwSetWindowTitle(window_, title().c_str());
  }

  double aspect() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return w > 0 && h > 0 ? double(w) / double(h) : settings_.width / double(settings_.height);
  }

  ViewFraming framing(const CameraAngles& angles) const {
    const float exaggeration = drawing_ ? drawing_->exaggeration() : settings_.exaggeration;
    return frameView(reliefBlocks(map_.map(), exaggeration), angles, window_ ? aspect() : 1.0);
  }

  // Something the person did: the picture moves.
  void moved() {
    moving_ = changed_ = needFrame_ = true;
    lastInput_ = Clock::now();
  }

  void onButton(int button, int action) {
    if (action == GLFW_RELEASE) {
      drag_ = Drag::none;
      return;
    }
    drag_ = button == GLFW_MOUSE_BUTTON_LEFT ? Drag::orbit : Drag::pan;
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
    }
  }

  void onChar(unsigned int c) {
    if (c == 't') {
      CameraAngles angles = camera_.pose().angles.top ? settings_.angles : camera_.pose().angles;
      if (!camera_.pose().angles.top) angles.top = true;
      camera_.reframe(framing(angles));
      moved();
    } else if (c == '+' || c == '=') {
      exaggerate(true);
    } else if (c == '-') {
      exaggerate(false);
    } else if (c == 'p') {
      pictureWanted_ = needFrame_ = true;
    } else if (const auto key = mapKey(c)) {
      press(*key);
    }
  }

  static std::optional<MapKey> mapKey(unsigned int c) {
    switch (c) {
      case 'i': return MapKey::invert;
      case 'f': return MapKey::flip;
      case ']': return MapKey::seaUp;
      case '[': return MapKey::seaDown;
      case '}': return MapKey::seaUpTen;  // shift ]
      case '{': return MapKey::seaDownTen;
      case 'n': return MapKey::generate;
      case 'u': return MapKey::undo;
      case 's': return MapKey::save;
      default: return std::nullopt;
    }
  }

  // One step more or less: kept only where the preview could frame it.
  void exaggerate(bool more) {
    const float now = drawing_->exaggeration();
    const float next = more ? now * kExaggerationStep : now / kExaggerationStep;
    const auto boxes = reliefBlocks(map_.map(), next);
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
      needFrame_ = false;
      return;
    }
    changed_ = false;
    const Camera camera = camera_.camera(double(w) / double(h));
    clearReliefFrame(w, h);
    setReliefState();
    loadCamera(camera);
    if (moving_) {
      drawing_->drawMoving();
    } else if (!drawing_->drawStill([this] {
                 glfwPollEvents();
                 return changed_ || glfwWindowShouldClose(window_);
               })) {
      return;
    }
    if (pictureWanted_ && !moving_) keepPicture(w, h);
    glfwSwapBuffers(window_);
    needFrame_ = false;
    drawn_ = {camera, w, h};
    facts_.frameMilliseconds = seconds(Clock::now() - start) * 1000.0;
    cursorMoved_ = true;  // the picture under it changed
  }

  // p: the still frame just drawn, read from the back buffer before it is shown.
  void keepPicture(int w, int h) {
    pictureWanted_ = false;
    const std::size_t stride = 3 * std::size_t(w);
    std::vector<std::uint8_t> bottomUp(stride * std::size_t(h)), rgb(bottomUp.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < h; ++y) {
      std::copy_n(&bottomUp[std::size_t(h - 1 - y) * stride], stride, &rgb[std::size_t(y) * stride]);
    }
    map_.keepPicture(w, h, rgb);
  }

  // The sample under the cursor, from the depth of the last frame drawn.
  void showCursorSample() {
    cursorMoved_ = false;
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    facts_.cursor.reset();
    if (drawn_ && ww > 0 && wh > 0) {
      const double x = cursorX_ * drawn_->width / ww, y = cursorY_ * drawn_->height / wh;
      if (x >= 0 && y >= 0 && x < drawn_->width && y < drawn_->height) {
        float depth = 1.0f;
        glReadPixels(GLint(x), GLint(drawn_->height - 1 - GLint(y)), 1, 1, GL_DEPTH_COMPONENT,
                     GL_FLOAT, &depth);
        const auto point = unproject(drawn_->camera, drawn_->width, drawn_->height,
                                     std::floor(x) + 0.5, std::floor(y) + 0.5, depth);
        if (point) facts_.cursor = sampleAt(map_.map(), *point);
      }
    }
    shownTitle_ = title();
    glfwSetWindowTitle(window_, shownTitle_.c_str());
  }

  struct Drawn {
    Camera camera;
    int width, height;
  };

  ViewedMap& map_;
  DrawPic3D draw_;
  ViewSettings settings_;
  TitleFacts facts_{settings_.mapName, false, std::nullopt, std::nullopt, {}};
  std::uint64_t shownVersion_;
  std::int32_t drawnRows_ = map_.map().rows, drawnCols_ = map_.map().cols;
  std::string shownTitle_;
  Clock::time_point lastWatch_ = Clock::now();
  bool pictureWanted_ = false;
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

void runViewWindow(DrawPic3D draw, ViewedMap& map, const ViewSettings& settings) {
  GlfwSession glfw;
  ViewWindow(draw, map, settings).run();
}

}  // namespace qz::tool
