#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// The editor holds a program file's bytes as text and gives the same bytes back, so that saving
// and compiling see the file as it is, whatever its bytes.
//
// Valid UTF-8 is decoded. Every other byte b, and every byte of a character that the text widget
// would rewrite (U+00A0 becomes a space; U+2028, U+2029, U+FDD0 and U+FDD1 become line breaks),
// becomes the lone surrogate U+DC00 + b: decoding valid UTF-8 never yields one, the widget keeps
// it unchanged, and the user cannot type it.
//
// Line breaks are the one exception: the widget shows "\r", "\r\n" and "\n" each as a break and
// gives back "\n", which the compiler and the line rules read alike.
namespace velmora {

QString bytesToEditorText(std::string_view bytes);
std::string editorTextToBytes(QStringView text);

// Positions in an editor text and offsets into the bytes that editorTextToBytes gives for it.
// Lookups in ascending order each go on from the one before, so that a long line is walked once
// for all of them; an earlier one starts again from the beginning. The text must outlive this.
class EditorTextColumns
{
public:
    explicit EditorTextColumns(QStringView text)
        : text_(text)
    {}

    // The position of the character that holds the byte at byteOffset; the text's size for an
    // offset past its last byte.
    qsizetype position(std::size_t byteOffset);
    // The offset of the first byte of the character at position, or of the one that position
    // falls inside; the text's byte count at its end.
    std::size_t byteOffset(qsizetype position);

private:
    void rewind();

    QStringView text_;
    qsizetype position_ = 0;
    std::size_t byte_ = 0;
};

} // namespace velmora
