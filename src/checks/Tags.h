#pragma once

#include <string_view>

// Start tags of the text elements that findings name and the report shows a
// record by.
namespace Tags {
inline constexpr std::string_view DEBTTYPE = "<DEBTTYPE>";
inline constexpr std::string_view FITID = "<FITID>";
inline constexpr std::string_view POSTYPE = "<POSTYPE>";
inline constexpr std::string_view SECNAME = "<SECNAME>";
inline constexpr std::string_view SRVRTID = "<SRVRTID>";
inline constexpr std::string_view TFERACTION = "<TFERACTION>";
inline constexpr std::string_view TICKER = "<TICKER>";
inline constexpr std::string_view TRNTYPE = "<TRNTYPE>";
inline constexpr std::string_view UNIQUEID = "<UNIQUEID>";
}  // namespace Tags
