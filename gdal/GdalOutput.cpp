// GdalOutput: driver checks, the staged dataset and its layer, one reused feature.
#include "GdalOutput.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_minixml.h>
#include <cpl_string.h>
#include <ogr_feature.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <system_error>

#include "FileSet.h"
#include "GdalOutputWrites.h"
#include "Messages.h"
#include "OutputGuard.h"

namespace {

// The layer's name: the file's name without its folder and its extension.
std::string LayerName(const std::string& outputName) {
  const size_t slash = outputName.find_last_of('/');
  const std::string file = slash == std::string::npos ? outputName : outputName.substr(slash + 1);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// The layer's name with what a driver may refuse at its start removed: a
// GeoPackage takes no table name that begins with a dash, a dot or another sign
// ("-dash.gpkg", ".hidden.gpkg"). Only letters, digits, '_' and the bytes of
// other scripts stay at the start; a name of signs alone becomes "voronoi".
std::string PlainLayerName(const std::string& name) {
  const size_t start = std::find_if(name.begin(), name.end(), [](char c) {
                         const auto byte = static_cast<unsigned char>(c);
                         return std::isalnum(byte) || byte == '_' || byte >= 0x80;
                       }) - name.begin();
  return start == name.size() ? "voronoi" : name.substr(start);
}

bool IsYes(const char* value) { return value != nullptr && EQUAL(value, "YES"); }

// Whether the driver lists a layer creation option of this name.
bool HasLayerOption(GDALDriverH driver, const char* option) {
  const char* list = GDALGetMetadataItem(driver, GDAL_DS_LAYER_CREATIONOPTIONLIST, nullptr);
  const std::unique_ptr<CPLXMLNode, void (*)(CPLXMLNode*)> tree(list == nullptr ? nullptr : CPLParseXMLString(list),
                                                                CPLDestroyXMLNode);
  const CPLXMLNode* options = tree == nullptr ? nullptr : CPLGetXMLNode(tree.get(), "=LayerCreationOptionList");
  for (const CPLXMLNode* node = options == nullptr ? nullptr : options->psChild; node != nullptr; node = node->psNext) {
    if (node->eType == CXT_Element && EQUAL(CPLGetXMLValue(node, "name", ""), option)) return true;
  }
  return false;
}

// A configuration option of GDAL for this thread, set for the owner's lifetime.
class ScopedConfig {
 public:
  ScopedConfig(const char* key, const char* value) : key(key) { CPLSetThreadLocalConfigOption(key, value); }
  ~ScopedConfig() { CPLSetThreadLocalConfigOption(key, nullptr); }
  ScopedConfig(const ScopedConfig&) = delete;
  ScopedConfig& operator=(const ScopedConfig&) = delete;

 private:
  const char* key;
};

// The names of the feature's fields that hold a value.
std::vector<std::string> SetFieldNames(OGRFeatureH feature) {
  std::vector<std::string> names;
  for (int field = 0; field < OGR_F_GetFieldCount(feature); ++field) {
    if (OGR_F_IsFieldSetAndNotNull(feature, field)) names.push_back(OGR_Fld_GetNameRef(OGR_F_GetFieldDefnRef(feature, field)));
  }
  return names;
}

// Whether the closed file holds every feature written, each with a geometry, the
// last one with a value in each field it was written with: a driver that writes
// without a transaction may drop a failed write (a full disk, a file size limit)
// without a word, leaving a file cut short or its last feature cut off.
bool HoldsEveryFeature(const std::string& name, const std::string& driverName, const std::string& layerName,
                       GIntBig written, const std::vector<std::string>& lastSetFields) {
  const char* const drivers[] = {driverName.c_str(), nullptr};
  const Dataset dataset(GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
  // The run's layer among others (-update), or the one layer of a format that
  // names it after the file whatever it was asked (CSV).
  OGRLayerH layer = dataset == nullptr ? nullptr : GDALDatasetGetLayerByName(dataset.get(), layerName.c_str());
  if (layer == nullptr && dataset != nullptr && GDALDatasetGetLayerCount(dataset.get()) == 1) {
    layer = GDALDatasetGetLayer(dataset.get(), 0);
  }
  if (layer == nullptr) return false;
  GIntBig read = 0;
  Feature last;
  CPLErrorReset();
  for (Feature feature(OGR_L_GetNextFeature(layer)); feature != nullptr; feature.reset(OGR_L_GetNextFeature(layer))) {
    if (OGR_F_GetGeometryRef(feature.get()) == nullptr) return false;
    ++read;
    last = std::move(feature);
  }
  if (read != written || CPLGetLastErrorType() >= CE_Failure) return false;
  for (const std::string& field : lastSetFields) {
    const int index = OGR_F_GetFieldIndex(last.get(), field.c_str());
    if (index < 0 || !OGR_F_IsFieldSetAndNotNull(last.get(), index)) return false;
  }
  return true;
}

// The logs SQLite keeps beside a database: a reader replays any of them it finds
// into the file of that name, so those of an earlier file must go with it.
std::vector<std::string> SqliteLogs(GDALDriverH driver, const std::string& name) {
  const std::string shortName = GDALGetDriverShortName(driver);
  if (shortName != "GPKG" && shortName != "SQLite") return {};
  return {name + "-wal", name + "-shm", name + "-journal"};
}

// Whether another process holds a lock on the regular file `name`, as SQLite
// does on a database (or its -shm) while it reads or writes it.
bool IsLockedByOthers(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const int file = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  const bool locked = fcntl(file, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
  close(file);
  return locked;
}

// Fails, with its message, when the logs beside the output cannot be removed:
// one is a file of the input, or no regular file or link, or SQLite in another
// process has the output open.
void CheckLogsRemovable(const std::string& inputName, const std::string& outputName,
                        const std::vector<std::string>& logs) {
  if (logs.empty()) return;
  for (const std::string& log : logs) {
    struct stat status;
    if (lstat(log.c_str(), &status) != 0) continue;
    if (!inputName.empty() && IsSameFile(inputName, log)) Fail(Message::WouldOverwriteInput);
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) Fail(Message::UnableToOpen, log);
  }
  if (IsLockedByOthers(outputName) || IsLockedByOthers(outputName + "-shm")) Fail(Message::OutputInUse, outputName);
}

}  // namespace

void AddRingRuns(const PolygonParts& parts, std::vector<VertexRun>& runs) {
  for (size_t part = 0; part < parts.partStarts.size(); ++part) {
    const int start = parts.partStarts[part];
    const int end = part + 1 < parts.partStarts.size() ? parts.partStarts[part + 1] : static_cast<int>(parts.xs.size());
    const double* xs = parts.xs.data() + start;
    const double* ys = parts.ys.data() + start;
    runs.push_back({xs, ys, end - start, TwiceSignedArea(xs, ys, end - start) < 0});
  }
}

void GdalOutput::Open(const LayerRequest& request) {
  UseGdal();
  driverName = request.driverName;
  outputName = request.outputName;
  GDALDriverH driver = GDALGetDriverByName(driverName.c_str());
  if (driver == nullptr || !IsYes(GDALGetMetadataItem(driver, GDAL_DCAP_VECTOR, nullptr)) ||
      !IsYes(GDALGetMetadataItem(driver, GDAL_DCAP_CREATE, nullptr))) {
    Fail(Message::UnknownFormat, driverName);
  }
  CheckOneFileOutputClear(request.inputName, request.clipName, outputName);
  inputName = request.inputName;
  staleLogs = SqliteLogs(driver, outputName);
  CheckLogsRemovable(inputName, outputName, staleLogs);
  layerName = request.layerName.empty() ? LayerName(outputName) : request.layerName;
  if (!staged.Reserve(outputName)) Fail(Message::UnableToOpen, outputName);
  const bool besideOthers = GoesBesideOtherLayers(request);
  {
    // The staged file is thrown away whole unless it was closed complete, so
    // SQLite's rollback journal and its syncs guard nothing here.
    const ScopedConfig journal("OGR_SQLITE_JOURNAL", "OFF");
    const ScopedConfig syncs("OGR_SQLITE_SYNCHRONOUS", "OFF");
    // Millions of small rows appended: SQLite's largest page splits and writes
    // a tenth as often as its default (measured: GeoPackage edges 10 % faster).
    const ScopedConfig pages("OGR_SQLITE_PRAGMA", "page_size=65536");
    CPLErrorReset();
    const char* const drivers[] = {driverName.c_str(), nullptr};
    // SQLite reports its refused writes itself, and takes its locks only on a
    // file of the system's own name.
    const std::string name = staleLogs.empty() && IsYes(GDALGetMetadataItem(driver, GDAL_DCAP_VIRTUALIO, nullptr))
                                 ? Watched(staged.StagedName())
                                 : staged.StagedName();
    writesAtOpen = WatchedWrites();
    dataset.reset(besideOthers ? GDALOpenEx(name.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, drivers, nullptr, nullptr)
                               : GDALCreate(driver, name.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  }
  if (dataset == nullptr) {
    ThrowIfGdalOutOfMemory();
    Fail(Message::UnableToOpen, outputName);
  }
  CreateLayer(request);
}

void GdalOutput::CreateLayer(const LayerRequest& request) {
  GDALDriverH driver = GDALGetDatasetDriver(dataset.get());
  CPLStringList options;
  if (HasLayerOption(driver, "SPATIAL_INDEX")) {
    options.SetNameValue("SPATIAL_INDEX", request.spatialIndex ? "YES" : "NO");
  } else if (request.spatialIndex) {
    Report(Message::NoSpatialIndex, driverName);
  }
  // Text formats write 15 significant digits by default; 17 give every double back.
  if (HasLayerOption(driver, "SIGNIFICANT_FIGURES")) options.SetNameValue("SIGNIFICANT_FIGURES", "17");
  // CSV writes no geometry unless asked; as WKT it is one column a reader takes back.
  if (HasLayerOption(driver, "GEOMETRY")) options.SetNameValue("GEOMETRY", "AS_WKT");
  // -update replaces the run's own layer of an earlier run, and no other.
  for (int i = 0; i < GDALDatasetGetLayerCount(dataset.get()); ++i) {
    if (layerName == OGR_L_GetName(GDALDatasetGetLayer(dataset.get(), i)) &&
        GDALDatasetDeleteLayer(dataset.get(), i) != OGRERR_NONE) {
      Fail(Message::CantWriteOutput, GdalErrorText(outputName));
    }
  }
  layer = GDALDatasetCreateLayer(dataset.get(), layerName.c_str(), request.spatialReference,
                                 request.geometryType, options.List());
  // A name made from the file's, where the driver refuses it, without the signs
  // it starts with; a name the user gave is taken as given or not at all.
  const std::string plainName = PlainLayerName(layerName);
  if (layer == nullptr && request.layerName.empty() && plainName != layerName) {
    CPLErrorReset();
    layerName = plainName;
    layer = GDALDatasetCreateLayer(dataset.get(), layerName.c_str(), request.spatialReference,
                                   request.geometryType, options.List());
  }
  if (layer == nullptr) Fail(Message::CantWriteOutput, GdalErrorText(outputName));
  // A format of tables alone (a spreadsheet) would take the features and drop
  // their geometries: no output of the diagram.
  if (OGR_FD_GetGeomFieldCount(OGR_L_GetLayerDefn(layer)) == 0)
    Fail(Message::CantWriteOutput, outputName + " keeps no geometry");
  for (const FieldDefinition& field : request.fields) {
    OGRFieldDefnH definition = OGR_Fld_Create(field.name.c_str(), field.type);
    OGR_Fld_SetWidth(definition, field.width);
    OGR_Fld_SetPrecision(definition, field.precision);
    const OGRErr added = OGR_L_CreateField(layer, definition, TRUE);
    OGR_Fld_Destroy(definition);
    if (added != OGRERR_NONE) Fail(Message::CantAddField);
  }
  const int copiedCount = request.copiedFields == nullptr ? 0 : OGR_FD_GetFieldCount(request.copiedFields);
  for (int field = 0; field < copiedCount; ++field) {
    if (OGR_L_CreateField(layer, OGR_FD_GetFieldDefn(request.copiedFields, field), TRUE) != OGRERR_NONE) {
      Fail(Message::CantAddField);
    }
    copiedFieldPlaces.push_back(static_cast<int>(request.fields.size()) + field);
  }
  inTransaction = GDALDatasetStartTransaction(dataset.get(), FALSE) == OGRERR_NONE;
  feature.reset(OGR_F_Create(OGR_L_GetLayerDefn(layer)));
  OGR_F_SetGeometryDirectly(feature.get(), OGR_G_CreateGeometry(request.geometryType));
}

bool GdalOutput::GoesBesideOtherLayers(const LayerRequest& request) {
  GDALDriverH driver = GDALGetDriverByName(driverName.c_str());
  std::error_code failed;
  if (request.overwrite || !IsYes(GDALGetMetadataItem(driver, GDAL_DCAP_MULTIPLE_VECTOR_LAYERS, nullptr)) ||
      !std::filesystem::is_regular_file(outputName, failed)) {
    return false;
  }
  // With -update, a log beside the file holds what the file alone lacks
  // (commits not yet checkpointed, a transaction to roll back): a copy of the
  // file alone would lose or corrupt them, and the logs go when the copy is put
  // in place. Checked before SQLite opens the file, which may take a log in or
  // drop it.
  for (const std::string& log : request.update ? staleLogs : std::vector<std::string>{}) {
    struct stat status;
    if (log.compare(log.size() - 4, 4, "-shm") != 0 && stat(log.c_str(), &status) == 0 && status.st_size > 0) {
      Fail(Message::OutputHasLog, log);
    }
  }
  // A file the driver does not read as its own is replaced, as any file is.
  const char* const drivers[] = {driverName.c_str(), nullptr};
  std::string others;
  {
    const Dataset existing(
        GDALOpenEx(outputName.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    for (int i = 0; existing != nullptr && i < GDALDatasetGetLayerCount(existing.get()); ++i) {
      const char* name = OGR_L_GetName(GDALDatasetGetLayer(existing.get(), i));
      if (layerName != name) others += std::string(others.empty() ? "" : ", ") + name;
    }
  }
  if (others.empty()) return false;
  if (!request.update) Fail(Message::OutputHoldsOtherLayers, outputName + " (" + others + ")");
  // The copy is staged and renamed over the original, as a new file would be:
  // a run that fails leaves the user's file as it was.
  std::filesystem::copy_file(outputName, staged.StagedName(), std::filesystem::copy_options::overwrite_existing,
                             failed);
  if (failed) Fail(Message::UnableToOpen, outputName);
  return true;
}

void GdalOutput::CopyFields(OGRFeatureH source) {
  if (OGRFeature::FromHandle(feature.get())
          ->SetFieldsFrom(OGRFeature::FromHandle(source), copiedFieldPlaces.data(), TRUE) != OGRERR_NONE) {
    Fail(Message::CantWriteOutput, GdalErrorText(outputName));
  }
}

void GdalOutput::Write(const VertexRun* runs, int runCount) {
  OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
  const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
  if (type == wkbPolygon || type == wkbMultiPolygon) {
    OGR_G_Empty(geometry);
    OGRGeometryH polygon = type == wkbPolygon ? geometry : nullptr;
    for (int i = 0; i < runCount; ++i) {
      if (type == wkbMultiPolygon && (runs[i].outer || polygon == nullptr)) {
        polygon = OGR_G_CreateGeometry(wkbPolygon);
        OGR_G_AddGeometryDirectly(geometry, polygon);
      }
      OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
      OGR_G_SetPoints(ring, runs[i].count, runs[i].xs, sizeof(double), runs[i].ys, sizeof(double),
                      nullptr, 0);
      OGR_G_AddGeometryDirectly(polygon, ring);
    }
  } else {
    // The line's point array is reused: no allocation once it is long enough.
    OGR_G_SetPoints(geometry, runs[0].count, runs[0].xs, sizeof(double), runs[0].ys, sizeof(double),
                    nullptr, 0);
  }
  // Each write is a new feature; a driver gives the last one its FID.
  OGR_F_SetFID(feature.get(), OGRNullFID);
  if (OGR_L_CreateFeature(layer, feature.get()) != OGRERR_NONE) {
    Fail(Message::CantWriteOutput, GdalErrorText(outputName));
  }
  ++written;
}

void GdalOutput::Complete() {
  const std::vector<std::string> lastSetFields = SetFieldNames(feature.get());
  feature.reset();
  CPLErrorReset();
  if (inTransaction && GDALDatasetCommitTransaction(dataset.get()) != OGRERR_NONE) {
    Fail(Message::CantWriteOutput, GdalErrorText(outputName));
  }
  // Drivers write their last bytes, headers and indexes when the dataset closes,
  // and can only say so through the error state.
  dataset.reset();
  if (CPLGetLastErrorType() >= CE_Failure) Fail(Message::CantWriteOutput, GdalErrorText(outputName));
  // SQLite reports every refused write, through the commit at the latest. A
  // driver that wrote through the watch is judged by its writes; one that
  // wrote its file by other means, by reading the file back.
  const WatchedWriteCounts writes = WatchedWrites();
  const bool cutShort =
      !inTransaction && (writes.writes > writesAtOpen.writes
                             ? writes.refused > writesAtOpen.refused
                             : !HoldsEveryFeature(staged.StagedName(), driverName, layerName, written, lastSetFields));
  if (cutShort) {
    Fail(Message::CantWriteOutput, outputName + " was cut short");
  }
  // Checked again: the logs of an earlier file go just before the new one
  // replaces it, and not while another program still works on that file.
  CheckLogsRemovable(inputName, outputName, staleLogs);
  staged.PutInPlace({""}, staleLogs, Message::NotOneFile, driverName);
}
