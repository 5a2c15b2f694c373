/*
 * Passes a failed read through unchanged and makes an empty file a parser failure.
 */
#include "parser/FileText.h"

Outcome ParserTextOutcome(const SourceFile& source) {
    if (!source.read.Done()) {
        return source.read;
    }
    return {source.fileBytes == 0 ? Ending::ParserFailed : Ending::Done};
}
