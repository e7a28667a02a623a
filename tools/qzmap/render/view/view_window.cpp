#include "render/view/view_window.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "render/gl_headers.hpp"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "render/relief_render.hpp"
#include "tool_error.hpp"
#include "render/view_camera.hpp"
#include "render/view/drawable_limit.hpp"
#include "render/view/gl_checks.hpp"
#include "render/view/view_title.hpp"

namespace qz::tool {
namespace {

using Clock = std::chrono::steady_clock;

constexpr float kExaggerationStep = 1.25f;

// Static because GLFW's error callback is a plain function pointer and is handed no object to
// write to.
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
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);  // shown once its first frame covers a pixel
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
  ViewWindow(DrawPic3D draw, ViewedMap& map, const ViewSettings& settings, std::ostream& notes)
      : map_(map),
        draw_(draw),
        settings_(settings),
        notes_(notes),
        shownVersion_(map.version()),
        window_(openWindow(settings, title())),
        limit_(glDrawableLimit()),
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
    // A window manager keeps the window within what GL draws; without one
    // drawFrame holds it there.
    glfwSetWindowSizeLimits(window_, GLFW_DONT_CARE, GLFW_DONT_CARE, limit_.sides.width,
                            limit_.sides.height);
  }

  ~ViewWindow() {
    drawing_.reset();  // its lists belong to the window's context
    glfwDestroyWindow(window_);
  }
  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;

  void run() {
    showFirstFrame();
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
        // A still frame once the map stands: the full map where a coarse
        // one moved, and for every map the check that it covers a pixel.
        moving_ = false;
        needFrame_ = true;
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
    facts.problem = problem();
    return viewTitle(map_.map(), facts);
  }

  // A frame that failed, else a view that covers no pixel, else the size
  // the window was held to while it keeps it.
  std::string problem() const {
    if (!failure_.empty()) return failure_;
    if (!empty_.empty()) return empty_;
    if (heldAt_ && windowSize() == *heldAt_) {
      return "window held to " + std::to_string(heldAt_->width) + " x " +
             std::to_string(heldAt_->height) + ": GL draws at most " + describe(limit_);
    }
    return {};
  }

  DrawableSize framebufferSize() const {
    DrawableSize size;
    glfwGetFramebufferSize(window_, &size.width, &size.height);
    return size;
  }
  DrawableSize windowSize() const {
    DrawableSize size;
    glfwGetWindowSize(window_, &size.width, &size.height);
    return size;
  }

  // The first frame is drawn before the window shows: a map that covers no
  // pixel of it is refused as preview refuses it, with no window.
  void showFirstFrame() {
    drawFrame();
    if (!drawn_) drawFrame();  // once more, held to what GL draws
    if (drawn_ && !empty_.empty()) {
      throw ToolError("view", coversNoPixel(map_.map(), firstView(), "window"));
    }
    glfwShowWindow(window_);
    if (drawn_) glfwSwapBuffers(window_);
  }

  ReliefView firstView() const {
    return {settings_.width, settings_.height, settings_.exaggeration, settings_.angles};
  }

  // Said in the title and, once for each new failure, on stderr; the map
  // and its edits stay.
  void failed(const std::string& why) {
    failure_ = "not drawn: " + why;
    drawn_.reset();
    drawing_.reset();  // recorded again, if memory allows, at the next frame
    tell(failure_ + "; the map and its edits are kept (s saves them)");
  }
  void tell(const std::string& text) {
    if (text == told_) return;
    told_ = text;
    notes_ << "qzmap: " << settings_.mapName << ": " << text << "\n" << std::flush;
  }

  // A window larger than GL draws is not drawn into but made smaller.
  void holdWindow(DrawableSize pixels) {
    const DrawableSize held = heldWithin(limit_, pixels);
    const DrawableSize window = windowSize();
    // Screen coordinates may be fewer than pixels (a high-density screen).
    heldAt_ = DrawableSize{
        std::max(1, std::int32_t(std::int64_t{window.width} * held.width / pixels.width)),
        std::max(1, std::int32_t(std::int64_t{window.height} * held.height / pixels.height))};
    glfwSetWindowSize(window_, heldAt_->width, heldAt_->height);
    const std::string size = std::to_string(pixels.width) + " x " + std::to_string(pixels.height);
    failure_ = "not drawn: the window's " + size + " pixels are more than GL draws (at most " +
               describe(limit_) + ")";
    tell("the window's " + size + " pixels are more than GL draws here (at most " + describe(limit_) +
         "): held to " + std::to_string(heldAt_->width) + " x " + std::to_string(heldAt_->height));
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
    drawing_.reset();  // recorded at the next frame
    drawnRows_ = map.rows, drawnCols_ = map.cols;
    if (sameSize) {
      camera_.setRadius(reachFrom(reliefBlocks(map, exaggeration_), camera_.framing().camera.target));
    } else {
      camera_.reframe(framing(settings_.angles));
    }
    facts_.cursor.reset();
    needFrame_ = true;
  }

  void press(MapKey key) {
    try {
      map_.press(key);
      showMap();
    } catch (const std::bad_alloc&) {
      failed("out of memory");
    }
    glfwSetWindowTitle(window_, title().c_str());
  }

  double aspect() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    // A minimised window has a framebuffer of 0 x 0; the settings' proportions stand in for it and
    // keep the division defined.
    return w > 0 && h > 0 ? double(w) / double(h) : settings_.width / double(settings_.height);
  }

  ViewFraming framing(const CameraAngles& angles) const {
    return frameView(reliefBlocks(map_.map(), exaggeration_), angles, window_ ? aspect() : 1.0);
  }

  // Something the person did: the picture moves.
  void moved() {
    // changed_ stops a still frame under way, moving_ makes the next frame the moving picture, and
    // the new lastInput_ starts the settling time over.
    moving_ = changed_ = needFrame_ = true;
    lastInput_ = Clock::now();
  }

  void onButton(int button, int action) {
    if (action == GLFW_RELEASE) {
      drag_ = Drag::none;
      return;
    }
    // Any button but the left one pans, and letting go of any button ends the drag.
    drag_ = button == GLFW_MOUSE_BUTTON_LEFT ? Drag::orbit : Drag::pan;
    glfwGetCursorPos(window_, &cursorX_, &cursorY_);
  }

  void onCursor(double x, double y) {
    const double dx = x - cursorX_, dy = y - cursorY_;
    // Stored even when nothing is dragged, so that each movement is measured from the last
    // position and not from an older one.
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
      // The cursor moves in window units and the camera pans in framebuffer pixels: with a window
      // 800 wide over 1600 pixels, 10 units become 20.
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
      ++picturesWanted_;  // one picture for each press, at the next still frame
      needFrame_ = true;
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
    const float next = more ? exaggeration_ * kExaggerationStep : exaggeration_ / kExaggerationStep;
    const auto boxes = reliefBlocks(map_.map(), next);
    try {
      checkReliefCamera(frameBoxes(boxes, camera_.pose().angles, aspect()), settings_.height);
    } catch (const UsageError&) {
      return;
    }
    exaggeration_ = next;
    if (drawing_) drawing_->setExaggeration(next);
    camera_.setRadius(reachFrom(boxes, camera_.framing().camera.target));
    moved();
  }

  void drawFrame() {
    const DrawableSize size = framebufferSize();
    if (size.width <= 0 || size.height <= 0) {  // minimised
      needFrame_ = false;
      return;
    }
    // Not one GL call into a drawable larger than GL draws: the driver
    // sizes its buffers at the first.
    if (!fits(limit_, size)) {
      holdWindow(size);
      needFrame_ = false;
      return;
    }
    try {
      if (!drawInto(size)) return;  // a still frame stopped for an input
      failure_.clear();
    } catch (const std::bad_alloc&) {
      failed("out of memory");
    } catch (const std::exception& e) {
      failed(e.what());
    }
    needFrame_ = false;
  }

  // False when a still frame stopped for an input. Throws when GL fails.
  bool drawInto(DrawableSize size) {
    const auto start = Clock::now();
    const int w = size.width, h = size.height;
    changed_ = false;
    if (!drawing_) drawing_.emplace(draw_, map_.map(), exaggeration_);
    const Camera camera = camera_.camera(double(w) / double(h));
    glReadBuffer(GL_BACK);
    clearReliefFrame(w, h);
    const SkyColour sky = readSkyColour();
    setReliefState();
    loadCamera(camera);
    if (moving_) {
      drawing_->drawMoving();
    } else if (!drawing_->drawStill([this] {
                 glfwPollEvents();
                 return changed_ || glfwWindowShouldClose(window_);
               })) {
      return false;
    }
    throwOnGlError();
    if (!moving_) {
      empty_ = frameCovered(w, h, sky) ? std::string() : emptyProblem();
      if (picturesWanted_ > 0) keepPictures(w, h);
      throwOnGlError();
    }
    if (glfwGetWindowAttrib(window_, GLFW_VISIBLE)) glfwSwapBuffers(window_);
    drawn_ = {camera, w, h};
    facts_.frameMilliseconds = seconds(Clock::now() - start) * 1000.0;
    cursorMoved_ = true;  // the picture under it changed
    return true;
  }

  static void throwOnGlError() {
    if (const auto error = takeGlError()) throw std::runtime_error(*error);
  }

  std::string emptyProblem() const {
    if (camera_.pose().angles.top) {
      return "the relief covers no pixel from straight above (a line or a point from there, or out "
             "of the window: t turns back)";
    }
    return "the relief covers no pixel from here (out of the window, or a line or a point from this "
           "side: Home frames it again)";
  }

  // p: the still frame just drawn, read from the back buffer before it is
  // shown, once for every press since the last.
  void keepPictures(int w, int h) {
    const std::size_t stride = 3 * std::size_t(w);
    std::vector<std::uint8_t> rgb(stride * std::size_t(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    for (int y = 0; y < h / 2; ++y) {  // top row first
      std::swap_ranges(&rgb[std::size_t(y) * stride], &rgb[std::size_t(y + 1) * stride],
                       &rgb[std::size_t(h - 1 - y) * stride]);
    }
    for (; picturesWanted_ > 0; --picturesWanted_) map_.keepPicture(w, h, rgb);
  }

  // The sample under the cursor, from the depth of the last frame drawn.
  void showCursorSample() {
    cursorMoved_ = false;
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    facts_.cursor.reset();
    // Read only from the drawable as last drawn: a read would size the
    // driver's buffers to a window not yet held to what GL draws.
    if (drawn_ && ww > 0 && wh > 0 &&
        framebufferSize() == DrawableSize{drawn_->width, drawn_->height}) {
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
  std::ostream& notes_;
  TitleFacts facts_{settings_.mapName, false, std::nullopt, std::nullopt, {}, {}};
  std::uint64_t shownVersion_;
  std::int32_t drawnRows_ = map_.map().rows, drawnCols_ = map_.map().cols;
  std::string shownTitle_;
  Clock::time_point lastWatch_ = Clock::now();
  int picturesWanted_ = 0;
  float exaggeration_ = settings_.exaggeration;
  // What title() reads, before the window opens under it.
  std::string failure_, empty_, told_;
  std::optional<DrawableSize> heldAt_;  // in screen coordinates
  GLFWwindow* window_ = nullptr;
  DrawableLimit limit_;
  std::optional<ReliefDrawing> drawing_;  // none until drawn, and after a failure
  ViewCamera camera_;
  std::optional<Drawn> drawn_;
  bool needFrame_ = true, moving_ = false, changed_ = false, cursorMoved_ = false;
  Clock::time_point lastInput_;
  Drag drag_ = Drag::none;
  double cursorX_ = 0, cursorY_ = 0;
};

}  // namespace

void runViewWindow(DrawPic3D draw, ViewedMap& map, const ViewSettings& settings,
                   std::ostream& notes) {
  GlfwSession glfw;
  ViewWindow(draw, map, settings, notes).run();
}

}  // namespace qz::tool
