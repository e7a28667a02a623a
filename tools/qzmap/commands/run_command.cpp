#include "commands/run_command.hpp"

#include <iostream>
#include <ostream>

#include "map/map_edits.hpp"
#include "platform/paths.hpp"
#include "platform/qz_library.hpp"
#include "render/preview_picture.hpp"
#include "store/map_store.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// What a run's steps leave for after the map is written.
struct Afterwards {
  std::vector<InversionWraps> wraps;
  std::vector<PreviewPicture> pictures;
};

// What a step does to the map in memory; a preview renders the map as it
// is at that point and keeps the picture for later.
MapEdit prepare(const QzLibrary& lib, const RunStep& step, const std::string& of,
                Afterwards& afterwards) {
  try {
    switch (step.kind) {
      case StepKind::invert: return invertEdit(lib, afterwards.wraps);
      case StepKind::sea: return seaEdit(lib, step.edit.sea);
      case StepKind::flip: return flipEdit(lib);
      case StepKind::preview:
        lib.need(lib.QZDrawPic3D);
        return [&lib, &pictures = afterwards.pictures, args = step.preview, of](MapData& map) {
          pictures.push_back(renderPreview(lib, map, reliefView(args, map), args.png, of));
        };
    }
  } catch (const ToolError& e) {
    throw ToolError(step.label, e.what());
  }
  return {};
}

}  // namespace

void runSteps(const RunArgs& args, std::ostream& out) {
  const QzLibrary& lib = qzLibrary();
  Afterwards afterwards;
  std::vector<MapEdit> edits;
  std::string changes;  // "invert + sea + flip"
  for (const RunStep& step : args.steps) {
    const std::string of = displayName(args.map) + " at " + step.label;
    edits.push_back(prepare(lib, step, of, afterwards));
    if (step.kind != StepKind::preview) changes += (changes.empty() ? "" : " + ") + step.name;
  }
  const MapEdit all = [&edits](MapData& map) {
    for (const MapEdit& edit : edits) edit(map);
  };

  if (changes.empty() && !args.out) {
    // Pictures only: the map is read, never written.
    MapData map = OpenMap(args.map, OpenMap::Access::read, out).load();
    all(map);
  } else {
    editMap(args.map, args.out, out, changes.empty() ? "unchanged" : changes, all);
  }
  warnOfWraps(afterwards.wraps, std::cerr);
  for (const PreviewPicture& picture : afterwards.pictures) writePreview(picture, out);
}

}  // namespace qz::tool
