#pragma once
// The XML that OpenCV 4.6's FileStorage parser can be given safely, and the
// check that turns an outside text into it.
//
// The parser reads a text line by line and trusts it: where a text ends inside
// a tag, or a blank it does not expect (a lone carriage return, a form feed)
// stands inside one, it reads a null line and dies; deep nesting overflows its
// stack; a carriage return inside a line makes it skip the rest of that line.
// So a text is checked here as a whole XML document first and handed on in a
// normal form that the library itself writes:
// - no byte-order mark; every line end a line feed (XML's own rule);
// - the XML declaration at the very start; markup complete and balanced, one
//   root element, nothing after it but blanks and comments;
// - each tag on one line, a single space before each attribute and none
//   around '=', blanks inside attribute values as spaces (XML's own rule);
// - no control character other than tab and line feed, no DOCTYPE, CDATA
//   section or processing instruction, names as the library writes them;
// - no base64 element (type_id="binary"): the parser loops for ever on one
//   whose content is not base64;
// - at most `maxDepth` elements nested.
// Content and comments are kept as they stand, so the library reads the same
// values from the normal form as it would from the text.

#include <string>

// True with the normal form in `normal`; false with the reason in `error`
// (a text that names the line, without the file's name).
bool NormaliseFileStorageXml(const std::string& text, std::string& normal, std::string& error, int maxDepth);

// What the check of a text found beside its normal form.
struct SFileStorageXmlFacts
{
    // The text is in the normal form already (as the library writes its
    // files): `normal` is left empty, and the text itself is to be parsed.
    bool normal = false;
    // An element is named "dt": only such a text has a matrix node (a map
    // with a "dt" key) once parsed.
    bool namesDt = false;
};

// NormaliseFileStorageXml without a copy of a text that is normal already.
bool CheckFileStorageXml(const std::string& text, std::string& normal, SFileStorageXmlFacts& facts,
                         std::string& error, int maxDepth);
