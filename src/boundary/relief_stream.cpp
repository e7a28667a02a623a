#include "qz/relief_stream.hpp"

#include "relief_call.hpp"

namespace qz::relief {
namespace {

// The caller's sink behind the preview's template: one virtual call per
// operation, as the interface promises.
class ForwardingSink final {
 public:
  explicit ForwardingSink(Sink& to) : to_(&to) {}
  void beginStrip() const { to_->beginStrip(); }
  void colour(float red, float green, float blue) const { to_->colour(red, green, blue); }
  void vertex(std::int32_t x, std::int32_t y, std::int32_t z) const { to_->vertex(x, y, z); }
  void endStrip() const { to_->endStrip(); }

 private:
  Sink* to_;
};

// Where the next colour and vertex of a recording go: arrays sized for the
// stream's shape (qz/relief_stream.hpp) before the first call, so a call
// is three stores. A stream longer than that shape still lands whole, by
// growing the arrays.
struct RecordingCursor {
  Recording* to;
  std::size_t colours = 0, vertices = 0;  // floats and integers written

  static void put(auto& array, std::size_t& used, auto a, auto b, auto c) {
    if (used + 3 > array.size()) array.resize(used + 3);
    auto* at = array.data() + used;
    at[0] = a, at[1] = b, at[2] = c;
    used += 3;
  }
};

// Only a pointer, so the preview keeps a copy of it in its loop's frame.
class RecordingSink final {
 public:
  explicit RecordingSink(RecordingCursor& cursor) : cursor_(&cursor) {}
  void beginStrip() const {}
  void colour(float red, float green, float blue) const {
    RecordingCursor::put(cursor_->to->colours, cursor_->colours, red, green, blue);
  }
  void vertex(std::int32_t x, std::int32_t y, std::int32_t z) const {
    RecordingCursor::put(cursor_->to->vertices, cursor_->vertices, x, y, z);
  }
  void endStrip() const {
    cursor_->to->stripFirstVertex.push_back(static_cast<std::uint32_t>(cursor_->vertices / 3));
    cursor_->to->stripFirstColour.push_back(static_cast<std::uint32_t>(cursor_->colours / 3));
  }

 private:
  RecordingCursor* cursor_;
};

void clear(Recording& recording) {
  recording = Recording{};
}

}  // namespace

Status draw(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
            std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration,
            Sink& sink) {
  const ForwardingSink forwarding(sink);
  return drawCheckedRelief(grid, rows, cols, heightRange, seaLevel, verticalExaggeration,
                           forwarding);
}

Status record(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
              std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration,
              Recording& recording) {
  clear(recording);
  // The shape is known before the first call (the header's stream shape),
  // so each array is allocated once; sizes below the grid's limit.
  // Only for a call that is not refused: a short grid must not cost the
  // arrays of the map its sizes claim.
  const auto sizes = rows >= 0 && cols > 0 ? mapSizes(rows, cols) : std::nullopt;
  if (sizes && grid.size() >= sizes->samples) {
    const std::size_t strips = static_cast<std::size_t>(cols);
    const std::size_t quads = strips * static_cast<std::size_t>(rows);
    recording.stripFirstVertex.reserve(strips + 1);
    recording.stripFirstColour.reserve(strips + 1);
    recording.colours.resize(3 * quads);
    recording.vertices.resize(3 * (2 * quads + 2 * strips));
  }
  RecordingCursor cursor{&recording};
  const RecordingSink sink(cursor);
  const Status status = drawCheckedRelief(grid, rows, cols, heightRange, seaLevel,
                                          verticalExaggeration, sink);
  if (status != Status::drawn) {
    clear(recording);
  } else {
    recording.colours.resize(cursor.colours);
    recording.vertices.resize(cursor.vertices);
  }
  return status;
}

void replay(const Recording& recording, Sink& sink) {
  for (std::size_t s = 0; s < recording.strips(); ++s) {
    sink.beginStrip();
    std::uint32_t colour = recording.stripFirstColour[s];
    const std::uint32_t firstVertex = recording.stripFirstVertex[s];
    for (std::uint32_t v = firstVertex; v < recording.stripFirstVertex[s + 1]; ++v) {
      // Colour j of a strip comes just before its vertex 2j.
      if ((v - firstVertex) % 2 == 0 && colour < recording.stripFirstColour[s + 1] &&
          (colour - recording.stripFirstColour[s]) * 2 == v - firstVertex) {
        const float* rgb = &recording.colours[3 * std::size_t{colour++}];
        sink.colour(rgb[0], rgb[1], rgb[2]);
      }
      const std::int32_t* xyz = &recording.vertices[3 * std::size_t{v}];
      sink.vertex(xyz[0], xyz[1], xyz[2]);
    }
    sink.endStrip();
  }
}

const char* describe(Status status) noexcept {
  switch (status) {
    case Status::drawn:
      return "drawn";
    case Status::nothingToDraw:
      return "has nothing to draw (no columns, a height range below 256 or an exaggeration "
             "that is not finite)";
    case Status::negativeSize:
      return "has a negative size";
    case Status::mapTooLarge:
      return "is too large: the grid would exceed 2^31 - 1 bytes";
    case Status::gridTooSmall:
      return "has a grid smaller than the map";
  }
  return "is an unknown status";
}

}  // namespace qz::relief
