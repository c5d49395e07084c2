#include "records/disk/disk_record.h"

#include <type_traits>

#include "records/disk/identify_text.h"
#include "records/text_field.h"

namespace kelvoran {

namespace {

void WriteIdentifyTexts(const AtaIdentifyData& data, DiskRecord& record) {
    const IdentifyWords words = WidenIdentifyData(data.bytes);
    // Both texts pass through one buffer, so the serial number is written
    // out before the model number is extracted.
    ExtractBuffer buffer;
    BoundedWrite(FieldOf(record.serial), "%s", ExtractIdentifyText(words, kSerialFirstWord, kSerialLastWord, buffer));
    BoundedWrite(FieldOf(record.model), "%s", ExtractIdentifyText(words, kModelFirstWord, kModelLastWord, buffer));
}

// A drive's own text follows the identify words' rule: blanks and NULs go,
// and a text too long for its field leaves it empty.
void WriteDriveText(TextField field, const std::optional<std::string>& text) {
    if (text) {
        BoundedWrite(field, "%s", WithoutBlanks(text->data(), text->size()).c_str());
    }
}

void WriteDriveTexts(const DriveTexts& texts, DiskRecord& record) {
    WriteDriveText(FieldOf(record.serial), texts.serial);
    WriteDriveText(FieldOf(record.model), texts.model);
}

}  // namespace

std::int32_t GetHardDiskNum(Facts& facts) {
    std::int32_t count = 0;
    for (std::int32_t number = 0; number < kCountedDrives; ++number) {
        if (facts.DriveOpens(number)) {
            ++count;
        }
    }
    return count;
}

void GetHardDiskInfo(Facts& facts, DiskRecord& record) {
    const DriveIdentity identity = facts.IdentifyDrive(record.driveNumber);
    if (const auto* data = std::get_if<AtaIdentifyData>(&identity)) {
        WriteIdentifyTexts(*data, record);
    } else if (const auto* texts = std::get_if<DriveTexts>(&identity)) {
        WriteDriveTexts(*texts, record);
    }
}

}  // namespace kelvoran
