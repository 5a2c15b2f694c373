#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "standard/StandardFinding.h"
#include "standard/StandardHeader.h"

class Executor;

// Every departure of a file from the OFX standard: its header and character
// set, the content of each aggregate (children allowed, required, repeated,
// in order) and the value of each element, in one pass over the bytes.
// file: the whole file's bytes, header included. The findings come in file
// order (by offset).
std::vector<StandardFinding> ValidateStandard(std::string_view file);

// The same on several threads: the body in parts of at least leastPartBytes
// (at most parts of them), each walked on its own by RunPart, on any thread
// and in any order, each part once; Finish, after every part has run, joins
// what they found into what ValidateStandard gives. The caller's executor
// runs the parts; the file's bytes must outlive the object.
class StandardValidation {
public:
    StandardValidation(std::string_view file, std::size_t parts, std::size_t leastPartBytes = kLeastPartBytes);
    ~StandardValidation();
    StandardValidation(const StandardValidation&) = delete;
    StandardValidation& operator=(const StandardValidation&) = delete;

    std::size_t Parts() const;  // the walk's parts, and with more than one the character set's scan
    void RunPart(std::size_t part);
    std::vector<StandardFinding> Finish();

    // Below this a part costs more to join than to walk.
    static constexpr std::size_t kLeastPartBytes = std::size_t{4} << 20;

private:
    struct Part;
    void Split(std::size_t parts, std::size_t leastPartBytes);

    std::string_view m_text;
    Standard::HeaderFacts m_facts;
    std::vector<StandardFinding> m_headerFindings;
    std::vector<StandardFinding> m_charsetFindings;
    std::vector<std::unique_ptr<Part>> m_parts;
};

// ValidateStandard(file) with the body in as many parts as executor has
// threads, run as one group of its tasks; without an executor (nullptr), in
// one walk on this thread. The findings are the same.
std::vector<StandardFinding> ValidateStandard(std::string_view file, Executor* executor);
