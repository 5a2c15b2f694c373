/*
 * Prints through std::string_view, so the stream's width and fill apply.
 */
#include "model/RecordText.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, RecordText text) { return out << std::string_view(text); }
