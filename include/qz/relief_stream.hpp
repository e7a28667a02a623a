// The relief preview as a call stream: what QZDrawPic3D sends to OpenGL,
// sent to a sink the caller gives instead, for hosts that draw with
// something other than OpenGL 1.1 (WebGL, Vulkan, a mesh writer) or that
// keep the relief for later.
//
// This is a C++20 interface beside the C ABI, not part of it: the DLL and
// the shared library keep their seven exports. It comes as a static library
// of its own (libQZReliefStream.a; CMake: QZRandomMapFuncs::ReliefStream)
// that carries its own copy of the preview.
//
// The contract, in every build: QZDrawPic3D(grid, rows, cols, heightRange,
// seaLevel, verticalExaggeration) makes, call for call and bit for bit, the
// calls that draw() sends for the same arguments, with
//   beginStrip()        as glBegin(GL_QUAD_STRIP),
//   colour(r, g, b)     as glColor3f(r, g, b),
//   vertex(x, y, z)     as glVertex3i(x, y, z),
//   endStrip()          as glEnd().
// QZDrawPic3D is this stream with a sink that makes those calls.
//
// The stream's shape: one strip per column band c = 0 .. cols-1; in it, for
// each row r = 0 .. rows-1 of cells, the quad's colour, then the vertices of
// sample (r, c+1) and (r, c); then the closing pair of sample row `rows`,
// without a colour. So a strip holds rows colours and 2 * rows + 2 vertices,
// and its colour j comes just before its vertices 2j and 2j+1. The
// coordinates are those of qz/map_rules.h's scene.
#ifndef QZ_RELIEF_STREAM_HPP
#define QZ_RELIEF_STREAM_HPP

#include <cstdint>
#include <span>
#include <vector>

namespace qz::relief {

// Receives the stream. draw() calls it from the calling thread only, and
// never after draw() returns.
class Sink {
 public:
  virtual void beginStrip() = 0;
  virtual void colour(float red, float green, float blue) = 0;
  virtual void vertex(std::int32_t x, std::int32_t y, std::int32_t z) = 0;
  virtual void endStrip() = 0;

 protected:
  ~Sink() = default;
};

// What draw() did. Only `drawn` sent anything to the sink.
enum class Status {
  drawn,
  // cols is 0, heightScale is 0 (heightRange 0..255) or the exaggeration is
  // not finite: QZDrawPic3D makes no OpenGL call for these either.
  nothingToDraw,
  // rows or cols below 0.
  negativeSize,
  // A grid of more than 2^31 - 1 bytes: the sizes QZDrawPic3D refuses.
  mapTooLarge,
  // The span holds fewer than (rows+1) x (cols+1) samples.
  gridTooSmall,
};

// Sends the relief of a (rows+1) x (cols+1) height grid (QZRandomMapFuncs.h's
// layout) to sink, as QZDrawPic3D sends it to OpenGL. The grid is only read
// and may be longer than the map needs. Calls on different sinks may run at
// the same time. The results do not depend on the floating-point mode.
Status draw(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
            std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration,
            Sink& sink);

// The whole stream kept in arrays, as a vertex buffer wants it.
struct Recording {
  // Strip s has vertices stripFirstVertex[s] .. stripFirstVertex[s+1] - 1
  // and colours stripFirstColour[s] .. stripFirstColour[s+1] - 1. Both hold
  // one entry more than there are strips (one entry, 0, when empty).
  std::vector<std::uint32_t> stripFirstVertex{0};
  std::vector<std::uint32_t> stripFirstColour{0};
  std::vector<float> colours;           // red, green, blue per colour call
  std::vector<std::int32_t> vertices;  // x, y, z per vertex call

  std::size_t strips() const { return stripFirstVertex.size() - 1; }
};

// draw() into a Recording, without a virtual call per vertex. On any status
// but `drawn` the recording is left empty and nothing was allocated. Throws
// std::bad_alloc when the arrays cannot be allocated (about 36 bytes per
// cell); the Windows builds have no exceptions, and the program then ends.
Status record(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
              std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration,
              Recording& recording);

// Sends a recording to sink again, call for call as draw() sent it.
void replay(const Recording& recording, Sink& sink);

// One line of English for a status, e.g. for an error message.
const char* describe(Status status) noexcept;

}  // namespace qz::relief

#endif  // QZ_RELIEF_STREAM_HPP
