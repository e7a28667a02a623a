// The relief drawn by the library inside the view's frames, the way a host
// draws it every frame: the library's calls for each piece of the map are
// recorded once into a GL 1.1 display list and replayed, and recorded again
// only when the map or the exaggeration changes. The pieces of a map too
// large to record (kListedCells) are drawn by calling the library again in
// every still frame.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "map/map_data.hpp"
#include "render/view/relief_pieces.hpp"

namespace qz::tool {

using DrawPic3D = decltype(&QZDrawPic3D);

// Tiles of the full map: one library call each, small enough that a still
// frame can stop between two of them within a moment of the person moving.
inline constexpr std::int32_t kTileSide = 256;
// The cells of the picture drawn while moving, at most.
inline constexpr std::int64_t kMovingCells = 128 * 128;
// Display lists of more cells take more memory than a 32-bit host can spare
// beside its map (about 50 bytes a cell in Mesa).
inline constexpr std::int64_t kListedCells = std::int64_t{2048} * 2048;

class ReliefDrawing {
 public:
  ReliefDrawing(DrawPic3D draw, const MapData& map, float exaggeration);
  ~ReliefDrawing();
  ReliefDrawing(const ReliefDrawing&) = delete;
  ReliefDrawing& operator=(const ReliefDrawing&) = delete;

  float exaggeration() const { return exaggeration_; }
  // Drops the recorded lists; they are recorded again when next drawn.
  void setExaggeration(float exaggeration);

  // Whether the moving picture is coarser than the still one.
  bool hasCoarse() const { return coarse_.piece.rows != 0; }
  // The coarse map, into the current frame and camera.
  void drawMoving();
  // Every piece of the full map. Between pieces it asks stop(); when that
  // says true it returns false, the frame unfinished.
  bool drawStill(const std::function<bool()>& stop);
  // The still picture's pieces one by one (for measuring them).
  std::size_t stillPieces() const { return full_.size(); }
  void drawStillPiece(std::size_t i) { draw(full_[i], listFull_); }

 private:
  struct Listed {
    ReliefPiece piece;
    unsigned list = 0;  // 0 until recorded
  };
  void draw(Listed& entry, bool record);
  void dropLists();

  DrawPic3D draw_;
  std::int32_t heightRange_;
  std::int32_t seaLevel_;
  float exaggeration_;
  bool listFull_;
  std::vector<Listed> full_;
  Listed coarse_;
};

}  // namespace qz::tool
