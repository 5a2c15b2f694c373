/*
 * Gives slow, direct versions of source normalisation and token splitting for comparison with the
 * real tokenizer. NormalizeSource first cuts the text into pieces at "<" and then writes them out
 * as lines. SplitTokens works on any text and delimiters, and hands over to ReferenceTokenizer,
 * which fills the private members of a CTokenList directly.
 */
#include "support/ReferenceTokens.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string Trimmed(std::string piece) {
    while (!piece.empty() && IsWhiteSpace(piece.back())) {
        piece.pop_back();
    }
    while (!piece.empty() && IsWhiteSpace(piece.front())) {
        piece.erase(0, 1);
    }
    return piece;
}

}  // namespace

void NormalizeSource(std::string& text) {
    struct Piece {
        std::string text;
        bool last;  // only "<" follow it
    };
    std::vector<Piece> pieces;
    bool first = true;
    bool inBody = false;  // past the first piece that is no instruction or declaration
    std::size_t at = 0;
    while (true) {
        // A run of "<" counts as one, so no piece is empty: "<<A>" gives the single piece "A>".
        while (at < text.size() && text[at] == '<') {
            ++at;
        }
        if (at == text.size()) {
            break;
        }
        const std::size_t pieceEnd = std::min(text.find('<', at), text.size());
        if (text.compare(at, 3, "!--") == 0) {
            // A comment goes with the text after it up to the next "<".
            const std::size_t close = text.find("-->", at + 3);
            // A closed comment may hold "<" without being cut there. An unclosed one ends at the
            // next "<", as an ordinary piece does. Neither counts as the first piece.
            at = close == std::string::npos ? pieceEnd : std::min(text.find('<', close + 3), text.size());
            continue;
        }
        const bool instruction = text[at] == '?';
        const bool plain = !instruction && text[at] != '!';
        std::string piece = text.substr(at, pieceEnd - at);
        at = pieceEnd;
        if (first) {
            first = false;
            // The dropped first piece still decides whether the body has begun, and so whether a
            // following instruction is kept.
            inBody = plain;
            continue;
        }
        if (instruction && inBody) {
            continue;
        }
        inBody = inBody || plain;
        // Looks past closing "<" bytes only. A comment after the piece means it is not the last,
        // and its line keeps its CR LF.
        std::size_t after = pieceEnd;
        while (after < text.size() && text[after] == '<') {
            ++after;
        }
        pieces.push_back({piece, after == text.size()});
    }
    std::string result;
    for (const Piece& piece : pieces) {
        std::string line = "<";
        line.append(Trimmed(piece.text)).append("\r\n");
        if (piece.last) {
            // For "<H><A>1</A>tail" the first piece is dropped, "A>1" becomes "<A>1" with CR LF,
            // and the last line "</A>tail" is cut to "</A>". A last piece without ">" adds
            // nothing.
            const std::size_t close = line.rfind('>');
            line = close == std::string::npos ? "" : line.substr(0, close + 1);
        }
        result += line;
    }
    text = result;
}

// Fills a token list the plain way; a friend of CTokenList.
struct ReferenceTokenizer {
    // The token's tags: every "<...>" in it that holds no other "<" or ">"
    // gets a number. The token's own number is its tag's when its only "<"
    // is its first byte and begins a tag, kSearchText when it holds tags
    // otherwise, and kNoTag when it holds none.
    static std::uint32_t TagsOf(std::string_view token, TagDictionary& tags) {
        std::uint32_t leading = TagDictionary::kNoTag;
        bool any = false;
        for (std::size_t open = token.find('<'); open != std::string_view::npos; open = token.find('<', open + 1)) {
            // Meeting another "<" first means this one opens no tag: in "<A<B>" only "<B>" is
            // numbered.
            const std::size_t bracket = token.find_first_of("<>", open + 1);
            if (bracket != std::string_view::npos && token[bracket] == '>') {
                const std::uint32_t number = tags.Intern(token.substr(open, bracket - open + 1));
                leading = open == 0 ? number : leading;
                any = true;
            }
        }
        if (!any) {
            return TagDictionary::kNoTag;
        }
        // "<A>1" gets the number of "<A>". "x<D>" has no tag at its start and "<A></A>" has two
        // "<", so both get kSearchText, though their tags are still entered in the dictionary.
        const bool onlyOpening = std::count(token.begin(), token.end(), '<') == 1;
        return onlyOpening && leading != TagDictionary::kNoTag ? leading : TagDictionary::kSearchText;
    }

    static CTokenList Split(std::string text, std::string_view delimiters) {
        CTokenList list;
        // The string lives on the heap, so the view into it stays valid when the list is moved,
        // even for a short text that the string object holds within itself.
        list.m_text = std::make_unique<std::string>(std::move(text));
        list.m_view = *list.m_text;
        auto tags = std::make_shared<TagDictionary>();
        const std::string_view all(*list.m_text);
        std::size_t at = all.find_first_not_of(delimiters);
        while (at != std::string_view::npos) {
            const std::size_t end = std::min(all.find_first_of(delimiters, at), all.size());
            const std::string_view token = all.substr(at, end - at);
            // Spans hold 32-bit offsets and lengths into the text. "a\n\nb" split at "\n" gives
            // offsets 0 and 3, each of length 1.
            list.m_spans.push_back(
                {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(token.size()), TagsOf(token, *tags)});
            at = all.find_first_not_of(delimiters, end);
        }
        // Handed over only after the loop, since TagsOf fills the dictionary through tags until
        // then.
        list.m_tags = std::move(tags);
        list.m_nCount = static_cast<std::int32_t>(list.m_spans.size());
        return list;
    }
};

CTokenList SplitTokens(std::string text, std::string_view delimiters) {
    return ReferenceTokenizer::Split(std::move(text), delimiters);
}
