// SourceAttributes: one forward pass over the input's layer.
#include "SourceAttributes.h"

#include "FileSet.h"
#include "GdalPointIntake.h"
#include "Messages.h"

bool SourceAttributes::Open(const std::string& name) {
  inputName = name;
  numberedByFile = IsShapefileName(name);
  source = OpenSource(name);
  layer = source == nullptr ? nullptr : FindPointLayer(source.get());
  if (layer == nullptr) {
    Report(Message::UnreadableInputTable, inputName);
    return false;
  }
  OGR_L_ResetReading(layer);
  return true;
}

OGRFeatureH SourceAttributes::Fetch(int32_t record) {
  while (current == nullptr || place < record) {
    current.reset(OGR_L_GetNextFeature(layer));
    if (current == nullptr) break;
    place = numberedByFile ? OGR_F_GetFID(current.get()) : place + 1;
  }
  if (current == nullptr || place != record) {
    Report(Message::UnreadableInputTable, inputName);
    return nullptr;
  }
  return current.get();
}
