/*
 * Reports a run that ran out of memory, dropping the file name if building the longer text fails
 * too.
 */
#include "analysis/OutOfMemoryMessage.h"

#include <new>

void ShowOutOfMemory(AnalysisView& view, const std::string& fileName) {
    try {
        view.ShowMessage("Out of memory while analyzing " + fileName +
                         ". The file is too large for the memory available.");
    } catch (const std::bad_alloc&) {
        view.ShowMessage("Out of memory.");
    }
}
