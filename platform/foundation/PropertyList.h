// Property lists: reading the three forms the device meets (XML, binary and
// the old-style ASCII form), writing XML and binary, and the atomic file
// writes every settings store relies on. Paths are device paths.
//
// Plist values map to the value classes: dictionary to NSDictionary, array to
// NSArray, string to NSString, integer to an integer NSNumber, real to a double
// NSNumber, Boolean to a Boolean NSNumber, date to NSDate, data to NSData.
// The old-style form holds only strings, arrays, dictionaries and data.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Device.h"
#include "Values.h"

namespace ns {

enum class PlistFormat { xml, binary };

// Nothing when the bytes are not a property list in any of the three forms.
id readPropertyList(const std::vector<uint8_t>& bytes);
// Nothing when the file is missing, unreadable, refused or not a property list.
id readPropertyListFile(std::string_view devicePath);
// Empty when the value holds an object a property list cannot.
std::vector<uint8_t> writePropertyList(id value, PlistFormat format);
// Writes a temporary file in the same folder, flushes it to disk and renames
// it over the target, so a reader sees the old file or the new one, never a
// torn one. Makes the parent folders; false on failure.
bool writeFileAtomically(std::string_view devicePath, const std::vector<uint8_t>& bytes);
// A regular file's bytes; nothing when it is missing, the path is refused or
// it is larger than its kind takes (noted as unreadable, "too large").
std::optional<std::vector<uint8_t>> readDeviceFile(std::string_view devicePath, device::FileKind kind);
// Notes in the process's journal that a file there cannot be read, and why
// (the load report lists them).
void noteUnreadable(std::string_view devicePath, std::string why);

}  // namespace ns
