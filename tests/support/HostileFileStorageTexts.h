/*
 * Builds two tables of texts for readers that hand outside text to the FileStorage parser. The
 * first table mixes fixed texts with cuts and splices of one matrix export, all at offsets from
 * that export and from the position just past "type_id=". The nesting text is first built with a
 * run of spaces, and the loop then swaps that run for real tags. The second table lists variants
 * of the same export that a reader must accept as the plain 1 x 2 matrix.
 */
#pragma once
// Texts that OpenCV 4.6's FileStorage parser crashes or hangs on, or that make
// it throw what is not a cv::Exception, with their neighbours: every reader
// that hands outside text to the library runs this table, and each text must
// give a clear error, never a crash or a hang.

#include <string>
#include <utility>
#include <vector>

// The label names the case; the bytes are the exact text, which may hold NUL or bytes that are not
// UTF-8.
struct SHostileText {
    std::string label;
    std::string bytes;
};

// A matrix export as the program writes it: node "matrix_store", 1 x 2 of
// 8-bit values 7 and 9 (181 bytes, the last line without its line feed).
inline std::string MatrixExportText()
{
    // The texts below cut this string at fixed offsets, so any change to it moves every derived
    // case.
    return "<?xml version=\"1.0\"?>\n<opencv_storage>\n<matrix_store type_id=\"opencv-matrix\">\n  <rows>1</rows>\n"
           "  <cols>2</cols>\n  <dt>u</dt>\n  <data>\n    7 9</data></matrix_store>\n</opencv_storage>";
}

// Returns 100 texts: 32 fixed ones, 42 built from the blanks and 26 cuts of the 181-byte export.
inline std::vector<SHostileText> HostileFileStorageTexts()
{
    const std::string matrix = MatrixExportText();
    // The offset just past '=' of "type_id=", which is 8 bytes long. Here that is 61, so substr(0,
    // typeId) ends in '=' and typeId - 1 indexes the '=' itself.
    const std::string::size_type typeId = matrix.find("type_id=") + 8;
    // The texts "a NUL byte" and "binary" pass explicit lengths so that the string keeps the bytes
    // after an embedded NUL.
    std::vector<SHostileText> texts{
        // Known to crash (SIGSEGV) or hang the library.
        {"CR between '=' and the value at the end", "<?xml n=\r\"0\""},
        {"ends after '='", "<?xml n="},
        {"export cut after type_id=", matrix.substr(0, typeId)},
        {"YAML hang 1", "%YAML:1.\n---%:1\n-\n-"},
        {"YAML hang 2", "%YAML:1.\n----e\n----\n"},
        {"YAML length_error", "%YAML:1.\n O:O\n :"},
        {"YAML after a BOM", "\xEF\xBB\xBF%YAML:1.\n---%:1\n-\n-"},
        {"YAML after blank lines", "\n\n%YAML:1.0\n---\na: 1\n"},
        {"YAML after a CR", "\r%YAML:1.0\n"},
        {"JSON", "{\"a\": 1}"},
        {"elements nested 100000 deep",
         "<?xml version=\"1.0\"?>\n<opencv_storage>\n" + std::string(300000, ' ') + "\n</opencv_storage>\n"},
        {"empty", ""},
        {"only blanks", " \r\n\t\n"},
        {"a NUL byte", std::string("<?xml version=\"1.0\"?>\n<opencv_storage>\0</opencv_storage>\n", 58)},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"XML after blank lines", "\n\n" + matrix},
        {"XML after spaces", "   " + matrix},
        {"no XML declaration", "<opencv_storage><a>1</a></opencv_storage>\n"},
        {"DOCTYPE", "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY a \"b\">]>\n<opencv_storage/>\n"},
        {"CDATA", "<?xml version=\"1.0\"?>\n<opencv_storage><a><![CDATA[1]]></a></opencv_storage>\n"},
        {"processing instruction", "<?xml version=\"1.0\"?>\n<opencv_storage><?pi x?></opencv_storage>\n"},
        {"unknown entity", "<?xml version=\"1.0\"?>\n<opencv_storage><a>&nbsp;</a></opencv_storage>\n"},
        {"two roots", "<?xml version=\"1.0\"?>\n<opencv_storage/>\n<opencv_storage/>\n"},
        {"end tag of another element", "<?xml version=\"1.0\"?>\n<opencv_storage><a>1</b></opencv_storage>\n"},
        {"unclosed comment", "<?xml version=\"1.0\"?>\n<opencv_storage><!-- x </opencv_storage>\n"},
        {"base64 element of other bytes (hangs)",
         "<?xml version=\"1.0\"?>\n<opencv_storage>\n<b type_id=\"binary\">\n" + std::string(100, '\xff')
             + "</b>\n</opencv_storage>\n"},
        {"rows as text (INT_MAX)",
         "<?xml version=\"1.0\"?>\n<opencv_storage>\n<m type_id=\"opencv-matrix\"><rows>many</rows><cols>1000</cols>"
         "<dt>d</dt><data>1</data></m>\n</opencv_storage>\n"},
        {"100000 x 100000 declared, one value",
         "<?xml version=\"1.0\"?>\n<opencv_storage>\n<m type_id=\"opencv-matrix\"><rows>100000</rows>"
         "<cols>100000</cols><dt>u</dt><data>1</data></m>\n</opencv_storage>\n"},
        {"declared size without data",
         "<?xml version=\"1.0\"?>\n<opencv_storage>\n<m type_id=\"opencv-matrix\"><rows>65536</rows>"
         "<cols>65536</cols><dt>d</dt><data></data></m>\n</opencv_storage>\n"},
        {"64 channels declared of 1 x 2",
         "<?xml version=\"1.0\"?>\n<opencv_storage>\n<m type_id=\"opencv-matrix\"><rows>1</rows>"
         "<cols>2</cols><dt>64d</dt><data>1 2</data></m>\n</opencv_storage>\n"},
        {"n-dimensional size overflowing",
         "<?xml version=\"1.0\"?>\n<opencv_storage>\n<m type_id=\"opencv-nd-matrix\"><sizes>65536 65536 65536"
         "</sizes><dt>u</dt><data>1</data></m>\n</opencv_storage>\n"},
        {"sizes overflowing in a nested map",
         "<?xml version=\"1.0\"?>\n<opencv_storage>\n<model><w type_id=\"opencv-matrix\"><rows>2147483647</rows>"
         "<cols>2147483647</cols><dt>f</dt><data>1</data></w></model>\n</opencv_storage>\n"},
    };
    // Replace the placeholder blanks of the nesting text by the tags.
    for (SHostileText& text : texts) {
        // The nesting entry is found by its exact label, so renaming it in the list above leaves
        // it as a run of spaces.
        if (text.label != "elements nested 100000 deep")
            continue;
        std::string& deep = text.bytes;
        // The run of 300000 spaces occurs once in that text, since the XML around it holds only
        // single spaces.
        const std::string::size_type at = deep.find(std::string(300000, ' '));
        std::string tags;
        // 100000 tags of 3 bytes plus 100000 of 4 bytes make exactly 700000 bytes.
        tags.reserve(700000);
        for (int i = 0; i < 100000; ++i)
            tags += "<a>";
        for (int i = 0; i < 100000; ++i)
            tags += "</a>";
        // The 300000 spaces give way to 700000 bytes of tags, so the text grows by 400000.
        deep.replace(at, 300000, tags);
    }
    // Blanks around '=', inside attributes and at the end of a cut export.
    const std::pair<const char*, const char*> blanks[] = {{"CR", "\r"}, {"TAB", "\t"}, {"LF", "\n"},
                                                          {"FF", "\f"}, {"CRLF", "\r\n"}, {"VT", "\v"}};
    // Each of the six blanks adds seven texts, 42 in all.
    for (const auto& [name, blank] : blanks) {
        const std::string b = blank;
        texts.push_back({std::string(name) + " after '=', cut there", matrix.substr(0, typeId) + b});
        texts.push_back({std::string(name) + " before '=', cut there", matrix.substr(0, typeId - 1) + b});
        texts.push_back({std::string(name) + " after '=', cut in the value", matrix.substr(0, typeId) + b + "\"open"});
        // Splits the attribute name before "_id": the text ends "type", then the blank, then the
        // six bytes `_id="o`.
        texts.push_back({std::string(name) + " inside the attribute name, then cut",
                         matrix.substr(0, typeId - 4) + b + matrix.substr(typeId - 4, 6)});
        // These declaration texts do not depend on the export.
        texts.push_back({"declaration with " + std::string(name) + " after '=', cut", "<?xml n=" + b});
        texts.push_back({"declaration with " + std::string(name) + " and a value, cut", "<?xml n=" + b + "\"0\""});
        // 181 - 8 keeps 173 bytes, which end in "</opencv_" before the blank.
        texts.push_back({"export cut at the end tag, then " + std::string(name),
                         matrix.substr(0, matrix.size() - 8) + b});
    }
    // The export cut at every byte.
    for (std::string::size_type length = 1; length < matrix.size() - 1; length += 7)
        texts.push_back({"export cut to " + std::to_string(length) + " bytes", matrix.substr(0, length)});
    return texts;
}

// Texts a reader must take as the plain export: blanks that XML allows where
// the library mishandles them, line ends of other systems, a BOM.
inline std::vector<SHostileText> NormalisedMatrixExportTexts()
{
    const std::string matrix = MatrixExportText();
    const std::string::size_type typeId = matrix.find("type_id=") + 8;
    // Replaces every match. The search resumes past the inserted text, so with "\n" to "\r\n" the
    // new "\n" is never matched again.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = matrix;
        for (std::string::size_type at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    // Holds 11 texts; each must read back as the 1 x 2 matrix of 7 and 9.
    return {
        {"as written", matrix},
        {"CR between '=' and the value (the crashing export)",
         matrix.substr(0, typeId) + "\r" + matrix.substr(typeId)},
        {"CR, TAB and LF around '='", matrix.substr(0, typeId - 1) + " \r\n\t=\t\r" + matrix.substr(typeId)},
        {"CRLF line ends", replaced("\n", "\r\n")},
        {"CR line ends", replaced("\n", "\r")},
        {"a BOM", "\xEF\xBB\xBF" + matrix},
        {"blanks and a CR at the end", matrix + "\r\n \t\r"},
        {"a line feed at the end", matrix + "\n"},
        {"LF inside the attribute value", replaced("opencv-matrix", "opencv-matrix\n")},
        {"blanks in the end tag", replaced("</matrix_store>", "</matrix_store \r\n>")},
        {"comments around the root", replaced("<opencv_storage>", "<!-- a\r\ncomment --><opencv_storage><!--x-->")},
    };
}
