#include "model/ElementReading.h"

#include "model/NumericText.h"

void ReadElement(const CTokenList& tokens, std::string_view tag, std::string& text, double& value) {
    tokens.GetElementValue(tag, text);
    value = TextToNumber(text);
}
