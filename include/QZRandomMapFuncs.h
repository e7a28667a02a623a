/*
 * QZRandomMapFuncs: terrain height maps for a host application.
 *
 * The library generates, converts, edits and previews height maps held in
 * buffers that the host owns. Every function is a plain call over plain
 * buffers, and the results are those of reading each input buffer whole,
 * computing, then writing each output buffer whole, in the order documented
 * below. No buffer address is kept after a call, nothing is allocated that
 * outlives a call, nothing is printed and no status is returned. Because
 * inputs count as read completely before outputs are written, an output may
 * share memory with an input, and where outputs overlap the later one wins.
 *
 * Working memory: a call over buffers that do not overlap computes directly
 * in them and allocates nothing; so does a call whose input is exactly one
 * of its outputs (same address, same size: the QZSwapRows map, the
 * QZInvertHeightMap grid, a QZMoveSeaLevel or QZProcessAfterLoadBMP level
 * map passed again as the land mask), which works in place. Only buffers
 * that overlap otherwise go through heap copies, of exactly their sizes; if
 * one cannot be allocated the call returns with every host buffer
 * untouched. QZDrawPic3D reads the grid where it is and allocates nothing.
 *
 * Buffer layouts (row after row, row 0 first, columns inner, no padding):
 *   height grid  (rows+1) x (cols+1) signed 16-bit heights, little-endian;
 *                sample (r, c) at index r*(cols+1) + c. The last row and
 *                the last column are border samples.
 *   level map    rows x cols unsigned bytes, levels 0..255;
 *                cell (r, c) at index r*cols + c.
 *   land mask    rows x cols bytes in the level map's layout,
 *                255 for land and 0 for sea.
 *
 * Scalars:
 *   heightRange  the span of heights that the 256 levels stand for.
 *                heightScale = floor(heightRange / 256) height units per
 *                level step (an arithmetic shift right by 8);
 *                midHeight = heightRange / 2 rounded half to even, stored
 *                in 16 bits (-32768 when out of range).
 *   seaLevel     a cell is land when its level is greater than seaLevel,
 *                compared as unsigned 32-bit values: 255 or more (any
 *                negative value a caller may hold) makes every cell sea.
 *                QZDrawPic3D alone reads it as a signed value.
 *
 * Every rounding is done in integer arithmetic, so results do not depend on
 * the caller's x87 control word or MXCSR rounding mode.
 *
 * Calls the library refuses. A call returns at once, with every host buffer
 * untouched and (for QZDrawPic3D) no OpenGL call made, when:
 *   - rows or cols is negative;
 *   - a buffer's byte count, 2*(rows+1)*(cols+1) for a height grid or
 *     rows*cols for a byte map, is above 2^31 - 1 (INT32_MAX), computed
 *     without overflow. No single object that large can exist in a 32-bit
 *     process, so such sizes can only be a mistake; without this limit,
 *     sizes whose byte counts fit in 32 bits unsigned (QZSwapRows on
 *     65535 x 65535, QZDrawPic3D on 32767 x 32767) would run far past any
 *     real buffer. The limit is the same in every build, the native one
 *     included, even where larger objects could exist;
 *   - a working copy, needed only where buffers overlap, cannot be
 *     allocated;
 *   - a buffer address is null while its size says bytes are to be read or
 *     written (a null buffer of 0 bytes is fine);
 *   - or the function's own conditions below say so.
 *
 * Threads: the library starts no threads and takes no locks. Calls may come
 * from any thread. Each call keeps its state on its own stack and heap, so
 * calls on different buffers may run at the same time; QZDrawPic3D must run
 * on the thread whose OpenGL rendering context is current.
 *
 * Stack: no call needs more than 160 KiB of the calling thread's stack
 * (QZDrawPic3D keeps about 100 KiB of strip state there rather than on the
 * heap; the other exports need a few KiB), well within the 1 MiB that
 * Windows threads reserve by default.
 *
 * Loading: on process attach the library sets the loading thread's x87
 * control word to round to nearest (ties to even) with a 64-bit mantissa and
 * changes nothing else; nothing happens on thread attach/detach or process
 * detach.
 *
 * Loading the 32-bit DLL therefore changes the x87 precision of a host
 * thread that ran with a 53-bit mantissa (the MSVC runtime's default on
 * x86): x87 sums in that thread round differently afterwards. A host that
 * relies on 53-bit precision restores it after LoadLibrary, e.g. with
 * _controlfp(_PC_53, _MCW_PC). Nothing else of the library or of its
 * toolchain runs in the host's process: no threads, TLS callbacks or
 * exception handlers.
 *
 * Windows: XP or later, the version the DLLs' PE headers name (5.1 for the
 * 32-bit DLL, 5.2 for the 64-bit one: XP x64 / Server 2003).
 *
 * Processor: the 32-bit DLL requires SSE2 (Intel's since the Pentium 4,
 * AMD's since the Athlon 64): it is compiled for SSE2 throughout, scalar
 * paths included, and faults with an illegal instruction on an x86
 * without it. Every x64 processor has
 * SSE2. AVX2 is optional: it is detected at run time and only makes calls
 * faster.
 *
 * Exports, by decorated name or ordinal: QZ_EXPORT_LIST in qz/export_names.h,
 * the one list of them, included below. The 32-bit DLL's functions are
 * stdcall. The 64-bit DLL's use the one x64 calling convention and export
 * the same names under the same ordinals, so a host's GetProcAddress table
 * and .def-based imports serve both.
 *
 * QZ_API is empty unless the host defines it before including this header;
 * a host that links an import library may define it as
 * __declspec(dllimport), which calls through the import table directly
 * instead of through a jump stub. Natively it gives the functions default
 * visibility.
 */
#ifndef QZRANDOMMAPFUNCS_H
#define QZRANDOMMAPFUNCS_H

#include <stdint.h>

#include "qz/export_names.h"

#if defined(_WIN32) && !defined(_WIN64)
#define QZ_CALL __stdcall
#else
#define QZ_CALL
#endif

#ifndef QZ_API
#if defined(_WIN32)
#define QZ_API
#else
#define QZ_API __attribute__((visibility("default")))
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Draws a shaded 3D relief of a height grid into the OpenGL rendering
 * context current on the calling thread, with glBegin(GL_QUAD_STRIP),
 * glColor3f, glVertex3i and glEnd only: one quad strip per column band, one
 * colour per quad from ten height bands around seaLevel (read as signed, so
 * 4294967295 acts as -1), darkened by the slope. A band is chosen by the
 * exact difference q - seaLevel, so a seaLevel near either end of the
 * 32-bit range does not wrap around. Each colour channel v reaches
 * glColor3f as the single-precision value nearest to v/255.
 *
 * heightGrid  input, (rows+1) x (cols+1) samples; never written.
 * verticalExaggeration  scene units along y per preview level.
 *
 * No OpenGL call at all is made when cols is 0, when heightScale is 0
 * (heightRange 0..255), or when verticalExaggeration is not finite. A y
 * coordinate beyond the signed 32-bit range saturates at the range's end.
 * Slopes are computed exactly in 64 bits; a squared change beyond 32 bits
 * gives the steepest angle, 89 degrees.
 */
QZ_API void QZ_CALL QZDrawPic3D(const int16_t *heightGrid, int32_t rows,
                                int32_t cols, int32_t heightRange,
                                int32_t seaLevel, float verticalExaggeration);

/*
 * Generates random terrain by diamond-square subdivision of a square of side
 * heightRange, seeded from the clock's whole seconds, and writes the height
 * grid, then the land mask, then the level map (levels are heights divided
 * by heightScale rounded down, clamped to 0..255).
 *
 * heightGrid  output, (rows+1) x (cols+1) samples.
 * landMask    output, rows x cols bytes.
 * levelMap    output, rows x cols bytes.
 *
 * The host buffers are outputs only; their previous contents do not matter.
 * The whole grid is covered when rows = cols = heightRange is a power of two.
 * Two calls with the same arguments within the same second of the clock give
 * identical results, the same bytes on every x86 CPU: wider instruction sets
 * (AVX2) are chosen at run time only for speed. The random state lives in
 * the call: every call seeds its own generator, so generations on different
 * buffers may overlap.
 *
 * The call is refused (buffers untouched) when rows or cols is below 1, or
 * when heightRange is 2 or more and cols != rows or heightRange > rows.
 * With heightScale 0 (heightRange 0..255) a positive height gives level 255
 * and any other height level 0.
 */
QZ_API void QZ_CALL QZGenRandom(int16_t *heightGrid, uint8_t *landMask,
                                uint8_t *levelMap, int32_t rows, int32_t cols,
                                int32_t heightRange, uint32_t seaLevel);

/*
 * Turns the relief upside down: every sample h, border included, becomes
 * (heightRange - 1) - h, kept to its low 16 bits. Each interior sample then
 * gives the level (inverted height / heightScale, truncated toward zero,
 * low 8 bits) and its land mark. Writes the grid, then the land mask, then
 * the level map. Inverting twice restores the grid exactly.
 *
 * heightGrid  input and output, (rows+1) x (cols+1) samples.
 * landMask    output, rows x cols bytes.
 * levelMap    output, rows x cols bytes.
 *
 * The call is refused (buffers untouched) when heightScale is 0
 * (heightRange 0..255) and the map has at least one cell; a map without
 * cells has its border samples inverted as usual.
 */
QZ_API void QZ_CALL QZInvertHeightMap(int16_t *heightGrid, uint8_t *landMask,
                                      uint8_t *levelMap, int32_t rows,
                                      int32_t cols, int32_t heightRange,
                                      uint32_t seaLevel);

/*
 * Derives the land mask of a level map for a new sea level: byte k of the
 * mask is 255 when byte k of the level map is greater than seaLevel, 0
 * otherwise. The level map is not changed. Both may be the same buffer.
 *
 * landMask  output, rows x cols bytes.
 * levelMap  input, rows x cols bytes.
 */
QZ_API void QZ_CALL QZMoveSeaLevel(uint8_t *landMask, const uint8_t *levelMap,
                                   int32_t rows, int32_t cols,
                                   uint32_t seaLevel);

/*
 * Converts a level map into a height grid: interior sample (r, c) becomes
 * level(r, c) x heightScale, kept to its low 16 bits; the border samples
 * hold midHeight. heightScale 0 gives interior heights of 0.
 *
 * heightGrid  output, (rows+1) x (cols+1) samples.
 * levelMap    input, rows x cols bytes; may share memory with heightGrid.
 */
QZ_API void QZ_CALL QZProcessAfterLoad(int16_t *heightGrid,
                                       const uint8_t *levelMap, int32_t rows,
                                       int32_t cols, int32_t heightRange);

/*
 * As QZProcessAfterLoad, and also derives the land mask of the level map for
 * seaLevel. Writes the grid, then the land mask.
 *
 * heightGrid  output, (rows+1) x (cols+1) samples.
 * levelMap    input, rows x cols bytes; may share memory with either output.
 * landMask    output, rows x cols bytes.
 */
QZ_API void QZ_CALL QZProcessAfterLoadBMP(int16_t *heightGrid,
                                          const uint8_t *levelMap,
                                          uint8_t *landMask, int32_t rows,
                                          int32_t cols, int32_t heightRange,
                                          uint32_t seaLevel);

/*
 * Flips a byte map (a level map or a land mask) top to bottom in place: row
 * r moves to row rows-1-r, bytes within a row keep their order.
 *
 * map  input and output, rows x cols bytes.
 */
QZ_API void QZ_CALL QZSwapRows(uint8_t *map, int32_t rows, int32_t cols);

#ifdef __cplusplus
}
#endif

#endif /* QZRANDOMMAPFUNCS_H */
