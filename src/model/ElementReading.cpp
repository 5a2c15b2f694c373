/*
 * Reads an element's text, then converts that text to its number.
 */
#include "model/ElementReading.h"

#include "model/NumericText.h"

void ReadElement(const CTokenRange& tokens, std::string_view tag, RecordText& text, double& value) {
    ReadElement(tokens, tag, text);
    value = TextToNumber(text);
}
