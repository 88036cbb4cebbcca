// SourceLayer: the names given, and the choice among a source's layers.
#include "SourceLayer.h"

#include <vector>

#include "Messages.h"

namespace {

// Picks one layer of a source, by name if one is given, else by declared geometry type. FindLayer
// passes over the layers once, collecting those that fit and the first undeclared one, then
// decides from the two. The type tests serve as its filter, and LayerList supplies the names for
// its message.
std::string LayerList(GDALDatasetH source) {
  std::string list;
  for (int i = 0; i < GDALDatasetGetLayerCount(source); ++i) {
    list += std::string(i == 0 ? "" : ", ") + OGR_L_GetName(GDALDatasetGetLayer(source, i));
  }
  return list;
}

}  // namespace

// Flattening drops Z and M, so a PointZ or PointM layer matches too; MultiPoint does not.
bool IsPointType(OGRwkbGeometryType type) { return wkbFlatten(type) == wkbPoint; }

bool IsPolygonType(OGRwkbGeometryType type) {
  switch (wkbFlatten(type)) {
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
      return true;
    default:
      return false;
  }
}

OGRLayerH FindLayer(GDALDatasetH source, const std::string& sourceName, LayerKind kind, const std::string& name,
                    bool report) {
  if (!name.empty()) {
    OGRLayerH layer = GDALDatasetGetLayerByName(source, name.c_str());
    if (layer == nullptr && report) {
      Fail(Message::NoSuchLayer, name + " in " + sourceName + " (its layers: " + LayerList(source) + ")");
    }
    return layer;
  }
  const auto fits = kind == LayerKind::Points ? IsPointType : IsPolygonType;
  std::vector<OGRLayerH> fitting;
  OGRLayerH undeclared = nullptr;
  for (int i = 0; i < GDALDatasetGetLayerCount(source); ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(source, i);
    const OGRwkbGeometryType type = OGR_L_GetGeomType(layer);
    if (fits(type)) fitting.push_back(layer);
    if (type == wkbUnknown && undeclared == nullptr) undeclared = layer;
  }
  // Ambiguity gives null even when an undeclared layer exists; that one is no way out of it.
  if (fitting.size() > 1) {
    if (report) {
      std::string names;
      for (OGRLayerH layer : fitting) names += std::string(names.empty() ? "" : ", ") + OGR_L_GetName(layer);
      Fail(Message::SeveralLayers,
             std::string(kind == LayerKind::Points ? "-l" : "-clipsrclayer") + " in " + sourceName + ": " + names);
    }
    return nullptr;
  }
  // With layers LineString, unknown and Point, a search for points takes the third; without the
  // Point layer it takes the second.
  OGRLayerH chosen = fitting.empty() ? undeclared : fitting.front();
  if (chosen == nullptr && report) {
    Fail(kind == LayerKind::Points ? Message::NoPointLayer : Message::MaskNotPolygons, sourceName);
  }
  return chosen;
}
