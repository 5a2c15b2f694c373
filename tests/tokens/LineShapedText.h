#pragma once

#include <random>
#include <string>

// A random text shaped like a statement, for the searches that look at many
// bytes at once: lines of an indentation of every kind of white space, one
// or two "<", a tag of 0 to 20 bytes (across the lengths 1-3, 4-7, 8, 9-16
// and over 16 that tags are read in), mostly a ">", a value that may be long
// or hold white space, line breaks or a stray "<" or ">", and a line end of
// CR, LF, CR LF or none; now and then a comment holding such lines (its end
// at times missing), a processing instruction or a declaration. The text
// ends wherever its last line does.
inline std::string LineShapedText(std::mt19937& random, int lines) {
    const auto pick = [&random](const std::string& from) { return from[random() % from.size()]; };
    const auto chance = [&random](unsigned percent) { return random() % 100 < percent; };
    std::string text;
    for (int line = 0; line < lines; ++line) {
        if (chance(3)) {
            text += chance(50) ? "<?PI a=\"1\"?>" : "<!DOCTYPE OFX>";
        }
        if (chance(5)) {
            text += "<!-- <A>1\r\n<B>2";
            if (chance(90)) {
                text += chance(50) ? " -->" : "-->tail";
            }
        }
        for (unsigned indent = static_cast<unsigned>(random() % 12); indent > 0; --indent) {
            text += chance(80) ? ' ' : pick("\t\v\f\r\n");
        }
        text += chance(95) ? "<" : "<<";
        if (chance(30)) {
            text += '/';
        }
        for (unsigned name = static_cast<unsigned>(random() % 21); name > 0; --name) {
            text += pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ.");
        }
        if (chance(90)) {
            text += '>';
        }
        const unsigned value = static_cast<unsigned>(random() % (chance(10) ? 90 : 20));
        for (unsigned at = 0; at < value; ++at) {
            text += chance(90) ? pick("0123456789abc-.:[]") : pick(" \t\r\n<>");
        }
        switch (random() % 4) {
        case 0: text += "\r\n"; break;
        case 1: text += '\n'; break;
        case 2: text += '\r'; break;
        default: break;
        }
    }
    return text;
}
