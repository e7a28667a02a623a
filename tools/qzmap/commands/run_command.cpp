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
  std::vector<std::string> pictureSteps;  // the label of each picture's step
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
        return {{.heights = true}, {}, [&lib, &afterwards, args = step.preview, of, label = step.label](MapData& map) {
                  afterwards.pictures.push_back(renderPreview(lib, map, reliefView(args, map), args.png, of));
                  afterwards.pictureSteps.push_back(label);
                }};
    }
  } catch (const ToolError& e) {
    throw ToolError(step.label, e.what());
  }
  return {};
}

// A failure while a step runs names the step, as one found before does.
template <class Work>
void asStep(const std::string& label, const Work& work) {
  try {
    work();
  } catch (const UsageError& e) {
    throw UsageError(label, e.what());
  } catch (const ToolError& e) {
    throw ToolError(label, e.what());
  }
}

MapEdit labelled(const std::string& label, MapEdit edit) {
  return {edit.reads, edit.changes,
          [label, apply = std::move(edit.apply)](MapData& map) { asStep(label, [&] { apply(map); }); }};
}

// Where each preview step's picture goes, decided before the map is read.
std::vector<OutputPlace> placePictures(const RunArgs& args) {
  OutputRules rules{{args.map}, args.write.parents};
  if (args.out) rules.maps.push_back(*args.out);
  std::vector<OutputPlace> places;
  for (const RunStep& step : args.steps) {
    if (step.kind != StepKind::preview) continue;
    OutputRules own = rules;
    own.parents = rules.parents || step.preview.parents;
    asStep(step.label, [&] { places.push_back(placeOutput(step.preview.png, own)); });
    const bool toStdout = places.back().way == OutputPlace::Way::standardOutput;
    for (std::size_t i = 0; toStdout && i + 1 < places.size(); ++i) {
      if (places[i].way == OutputPlace::Way::standardOutput) {
        throw UsageError(step.label, displayName(step.preview.png) +
                                         ": the standard output takes one picture a run");
      }
    }
  }
  return places;
}

bool anyToStdout(const std::vector<OutputPlace>& places) {
  for (const OutputPlace& place : places) {
    if (place.way == OutputPlace::Way::standardOutput) return true;
  }
  return false;
}

}  // namespace

void runSteps(const RunArgs& args, std::ostream& stdoutNotes) {
  const QzLibrary& lib = qzLibrary();
  if (args.out && !isEditInPlace(args.map, args.out)) checkMapTarget(*args.out, args.write);
  const std::vector<OutputPlace> places = placePictures(args);
  std::ostream& out = anyToStdout(places) ? std::cerr : stdoutNotes;
  Afterwards afterwards;
  std::vector<MapEdit> edits;
  std::string changes;  // "invert + sea + flip"
  for (const RunStep& step : args.steps) {
    const std::string of = displayName(args.map) + " at " + step.label;
    edits.push_back(labelled(step.label, prepare(lib, step, of, afterwards)));
    if (step.kind != StepKind::preview) changes += (changes.empty() ? "" : " + ") + step.name;
  }
  const MapEdit all = inTurn(edits);

  if (changes.empty() && !args.out) {
    // Pictures only: the map is read, never written.
    MapData map = OpenMap(args.map, OpenMap::Access::read, out).load(all.reads);
    all.apply(map);
  } else {
    editMap(args.map, args.out, args.write, out, {changes.empty() ? "unchanged" : changes}, all);
  }
  warnOfWraps(afterwards.wraps, std::cerr);
  for (std::size_t i = 0; i < places.size(); ++i) {
    asStep(afterwards.pictureSteps[i], [&] { writePreview(afterwards.pictures[i], places[i], out); });
  }
}

}  // namespace qz::tool
