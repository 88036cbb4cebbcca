// SourceAttributes: one forward pass over the input's layer.
#include "SourceAttributes.h"

#include "GdalSource.h"
#include "Messages.h"

void SourceAttributes::Open(const PointSource& pointSource, const std::string& name, const std::string& layerName) {
  inputName = name;
  // A source read through GDAL is open already, its layer found; a shapefile is
  // opened by GDAL here, which decodes its table's text.
  if (const auto* gdalSource = dynamic_cast<const GdalSource*>(&pointSource)) {
    layer = gdalSource->Layer();
  } else {
    source = OpenSource(name);
    layer = source == nullptr ? nullptr : FindPointLayer(source.get(), name, layerName, false);
  }
  if (layer == nullptr) Fail(Message::UnreadableInputTable, inputName);
  OGR_L_ResetReading(layer);
}

OGRFeatureH SourceAttributes::Fetch(int32_t record) {
  while (!passedBy && (current == nullptr || place < record)) {
    current.reset(OGR_L_GetNextFeature(layer));
    if (current == nullptr) break;
    const int64_t fid = OGR_F_GetFID(current.get());
    // A layer that does not give its features in FID order is asked for each
    // one by its FID from here on.
    passedBy = fid < place;
    place = fid;
  }
  passedBy = passedBy || (current != nullptr && place > record);
  if (passedBy) {
    current.reset(OGR_L_GetFeature(layer, record));
    place = current == nullptr ? -1 : OGR_F_GetFID(current.get());
  }
  if (current == nullptr || place != record) Fail(Message::UnreadableInputTable, inputName);
  return current.get();
}
