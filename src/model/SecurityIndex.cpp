/*
 * Hashes views of the file's text, so the records and that text must outlive the index.
 */
#include "model/SecurityIndex.h"

SecurityIndex::SecurityIndex(const RecordList& securities) {
    m_first.reserve(securities.size());
    for (const auto& security : securities) {
        // try_emplace leaves an existing key alone, so the first duplicate wins.
        m_first.try_emplace(security->UNIQUEID(), security);
    }
}

const OfxRecord* FindSecurity(std::string_view uniqueId, const SecurityIndex& securities) {
    const auto found = securities.m_first.find(uniqueId);
    return found == securities.m_first.end() ? nullptr : found->second;
}
