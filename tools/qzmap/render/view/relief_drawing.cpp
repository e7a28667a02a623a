/*
 * Draws a map through the library piece by piece, replaying display lists where they are recorded.
 * The constructor cuts the tiles and, for a larger map, a coarse copy; drawMoving shows the copy
 * and drawStill the tiles, both by way of draw. The context that recorded the lists must be
 * current when they are replayed or dropped.
 */
#include "render/view/relief_drawing.hpp"

#include "render/gl_headers.hpp"

namespace qz::tool {

ReliefDrawing::ReliefDrawing(DrawPic3D draw, const MapData& map, float exaggeration)
    : draw_(draw),
      heightRange_(map.heightRange),
      seaLevel_(static_cast<std::int32_t>(map.seaLevel)),
      exaggeration_(exaggeration),
      listFull_(std::int64_t{map.rows} * map.cols <= kListedCells) {
  for (ReliefPiece& piece : fullPieces(map, kTileSide)) full_.push_back({std::move(piece), 0});
  // A 512 x 512 map gets step 4, a copy of 128 x 128 cells. At step 1 no copy is made and its rows
  // stay 0, which hasCoarse reads.
  const std::int32_t step = coarseStep(map.rows, map.cols, kMovingCells);
  if (step > 1) coarse_.piece = coarsePiece(map, step);
}

ReliefDrawing::~ReliefDrawing() { dropLists(); }

void ReliefDrawing::setExaggeration(float exaggeration) {
  exaggeration_ = exaggeration;
  dropLists();
}

void ReliefDrawing::dropLists() {
  const auto drop = [](Listed& entry) {
    if (entry.list) glDeleteLists(entry.list, 1);
    entry.list = 0;
  };
  drop(coarse_);
  for (Listed& entry : full_) drop(entry);
}

void ReliefDrawing::draw(Listed& entry, bool record) {
  const ReliefPiece& p = entry.piece;
  // The whole map in one piece is drawn in the camera's own matrix, as the
  // preview draws it.
  const bool placed = p.scale != 1.0 || p.offsetX != 0.0 || p.offsetZ != 0.0;
  if (placed) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(p.offsetX, 0.0, p.offsetZ);
    glScaled(p.scale, 1.0, p.scale);
  }
  const auto callLibrary = [&] {
    draw_(p.grid.data(), p.rows, p.cols, heightRange_, seaLevel_, exaggeration_);
  };
  if (!record) {
    callLibrary();
  } else {
    if (!entry.list) {
      entry.list = glGenLists(1);
      glNewList(entry.list, GL_COMPILE);
      callLibrary();
      glEndList();
    }
    glCallList(entry.list);
  }
  if (placed) glPopMatrix();
}

void ReliefDrawing::drawMoving() {
  if (hasCoarse()) {
    draw(coarse_, true);
  } else {
    drawStill([] { return false; });
  }
}

bool ReliefDrawing::drawStill(const std::function<bool()>& stop) {
  for (std::size_t i = 0; i < full_.size(); ++i) {
    // The first piece is drawn without asking, so a map of one piece is always finished.
    if (i > 0 && stop()) return false;
    drawStillPiece(i);
  }
  return true;
}

}  // namespace qz::tool
