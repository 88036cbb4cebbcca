// CellTable: the input's table, the field layout and one record buffer.
#include "CellTable.h"

#include <cstring>
#include <iterator>
#include <optional>

#include "FieldNames.h"
#include "Messages.h"
#include "TableFields.h"

namespace {

constexpr size_t MaxNameLength = 10;  // what a dBASE field name holds

}  // namespace

void CellTable::OpenInput(const PointSource& source, const std::string& inputName, int32_t shapeCount) {
  // A source read through GDAL has no .dbf beside it; one of its stem would be
  // another's.
  const std::optional<std::string> tableName = source.TableName();
  if (!tableName) {
    Report(Message::AttributesNotCopied, inputName);
    return;
  }
  inputTableName = *tableName;
  if (inputTableName.empty()) return;
  input.reset(OpenTable(inputTableName.c_str()));
  if (input == nullptr) FailAfterShapelib(Message::UnreadableInputTable, inputTableName);
  if (DBFGetRecordCount(input.get()) != shapeCount) Fail(Message::InputTableCount, inputTableName);
  // The input's language-driver byte exactly, 0 included: with its .cpg,
  // copied beside, the cells' text reads back as the input's does.
  codePage = "LDID/" + std::to_string(input->iLanguageDriver);
  inputRecordLength = 0;
  for (int field = 0; field < DBFGetFieldCount(input.get()); ++field) {
    int width = 0;
    DBFGetFieldInfo(input.get(), field, nullptr, &width, nullptr);
    inputRecordLength += width;
  }
}

const char* CellTable::CodePage() const { return codePage.empty() ? nullptr : codePage.c_str(); }

// The name, or with the first suffix that no input field and no other of the
// tool's names takes, cut to fit the ten characters of a field name.
std::string CellTable::FreeName(const std::string& name) const {
  std::vector<std::string> inputNames;
  for (int field = 0; input != nullptr && field < DBFGetFieldCount(input.get()); ++field) {
    char fieldName[XBASE_FLDNAME_LEN_READ + 1];
    DBFGetFieldInfo(input.get(), field, fieldName, nullptr, nullptr);
    inputNames.push_back(fieldName);
  }
  return FreeFieldName(name, {std::begin(CellFieldNames), std::end(CellFieldNames)}, inputNames, MaxNameLength);
}

bool CellTable::AddFields(DBFHandle table) {
  if (DBFAddField(table, FreeName("INPUT_FID").c_str(), FTInteger, WholeWidth, 0) < 0 ||
      DBFAddField(table, FreeName("POINTS").c_str(), FTInteger, WholeWidth, 0) < 0 ||
      DBFAddField(table, FreeName("AREA").c_str(), FTDouble, RealWidth, RealDecimals) < 0 ||
      DBFAddField(table, FreeName("WEIGHT").c_str(), FTDouble, RealWidth, RealDecimals) < 0) {
    return false;
  }
  for (int field = 0; input != nullptr && field < DBFGetFieldCount(input.get()); ++field) {
    char name[XBASE_FLDNAME_LEN_READ + 1];
    int width = 0, decimals = 0;
    DBFGetFieldInfo(input.get(), field, name, &width, &decimals);
    const char type = DBFGetNativeFieldType(input.get(), field);
    if (DBFAddNativeFieldType(table, name, type, width, decimals) < 0) return false;
  }
  record.assign(static_cast<size_t>(1 + OwnWidth + inputRecordLength), ' ');
  return true;
}

void CellTable::WriteRecord(DBFHandle table, int32_t index, int32_t inputRecord, int32_t points,
                            double area, double weight) {
  char* field = record.data() + 1;
  PutWholeNumber(field, WholeWidth, inputRecord);
  PutWholeNumber(field + WholeWidth, WholeWidth, points);
  PutRealNumber(field + 2 * WholeWidth, RealWidth, RealDecimals, area);
  PutRealNumber(field + 2 * WholeWidth + RealWidth, RealWidth, RealDecimals, weight);
  if (input != nullptr) {
    ForgetEarlierFailures();
    const char* values = DBFReadTuple(input.get(), inputRecord);
    if (values == nullptr) FailAfterShapelib(Message::UnreadableInputTable, inputTableName);
    // The input's deletion flag stays behind: the cell is of a point that exists.
    std::memcpy(field + OwnWidth, values + 1, static_cast<size_t>(inputRecordLength));
  }
  if (!DBFWriteTuple(table, index, record.data())) Fail(Message::CantWriteRecord);
}
