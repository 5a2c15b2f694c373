#include "model/ElementReading.h"

#include "model/NumericText.h"

void ReadElement(const CTokenRange& tokens, std::string_view tag, std::string_view& text, double& value) {
    tokens.GetElementValue(tag, text);
    value = TextToNumber(text);
}
