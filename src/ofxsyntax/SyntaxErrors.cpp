/*
 * Holds the fixed table that gives each error code its severity, type and default message, and
 * looks rows up by code. The severity decides more than the display: ErrorList::Add returns false
 * for 'F', which stops the parse.
 */
#include "ofxsyntax/SyntaxErrors.h"

namespace {

// Rows are found by their code, so their order is free except for the first, which is also the
// fallback. The limits 128, 1024 and 1048576 are spelt out in the messages and do not follow
// kMaxDepth, kMaxNameLength and kMaxValueLength when those change.
constexpr SyntaxErrorDescription kDescriptions[] = {
    {SyntaxError::MalformedTag, 'E', 'M', "\"<\" does not begin a well-formed tag"},
    {SyntaxError::InvalidTagName, 'E', 'M', "Tag name is not an OFX name"},
    {SyntaxError::CrossedEndTag, 'E', 'S', "End tag does not close the innermost open aggregate"},
    {SyntaxError::StrayEndTag, 'E', 'S', "End tag closes no open aggregate"},
    {SyntaxError::UnclosedAggregate, 'E', 'S', "Aggregate not closed at the end of the text"},
    {SyntaxError::TextOutsideRoot, 'E', 'D', "Text outside the root aggregate"},
    {SyntaxError::MissingRoot, 'E', 'D', "No root aggregate"},
    {SyntaxError::SecondRoot, 'E', 'D', "Second root aggregate"},
    {SyntaxError::ElementNotClosed, 'E', 'S', "Element not closed"},
    {SyntaxError::InvalidEntity, 'E', 'C', "\"&\" begins no known entity"},
    {SyntaxError::MissingOfxInstruction, 'E', 'D', "No OFX processing instruction before the root"},
    {SyntaxError::MisplacedXmlDeclaration, 'E', 'D', "XML declaration not at the start of the text"},
    {SyntaxError::MisplacedText, 'E', 'D', "Text where no value belongs"},
    {SyntaxError::NestingTooDeep, 'F', 'S', "Aggregates nested more than 128 deep"},
    {SyntaxError::NameTooLong, 'F', 'M', "Tag name longer than 1024 bytes"},
    {SyntaxError::ValueTooLong, 'F', 'C', "Value longer than 1048576 bytes"},
    // Its message names the element (ErrorList::Add's message).
    {SyntaxError::ElementWithoutValue, 'E', 'S', "Element has no value"},
    {SyntaxError::MoreElementsNotClosed, 'E', 'S', "More elements not closed"},
    {SyntaxError::ForeignTokenList, 'E', 'G', "Token list not from this parser's last parse"},
    {SyntaxError::UnknownGenerationMode, 'E', 'G', "Unknown generation mode"},
};

}  // namespace

// The reference is to static data and stays valid for as long as the program runs.
const SyntaxErrorDescription& Describe(SyntaxError code) {
    for (const SyntaxErrorDescription& description : kDescriptions) {
        if (description.code == code) {
            return description;
        }
    }
    // A code without a row gets the texts of MalformedTag, while the error record made by
    // NewPlainError still carries the number it was given.
    return kDescriptions[0];
}
