#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "model/OfxRecord.h"

// The securities by UNIQUEID, keeping for every identifier the first security
// in collection order, so a lookup gives the result of a scan from the start.
class SecurityIndex {
public:
    explicit SecurityIndex(const RecordList& securities);

private:
    friend const OfxRecord* FindSecurity(std::string_view uniqueId, const SecurityIndex& securities);

    std::unordered_map<std::string_view, const OfxRecord*> m_first;
};

// The first security of the collection whose UNIQUEID equals the given text
// exactly, or nullptr.
const OfxRecord* FindSecurity(std::string_view uniqueId, const SecurityIndex& securities);
