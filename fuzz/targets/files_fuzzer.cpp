// Puts any bytes through what a program file goes through: loading, the editor (a real
// QPlainTextEdit, as the program page has), saving and loading again. Checks that nothing is
// lost on the way but what the file format itself rewrites: the line breaks and a leading
// byte-order mark; a text that begins with the bytes of a mark, as a U+FEFF typed first in the
// editor does, loads again whole.
#include "files/editortext.h"
#include "files/programfile.h"
#include "fuzzcheck.h"
#include "textrules/utf8.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {
namespace {

struct Setup
{
    std::unique_ptr<QApplication> application;
    std::unique_ptr<QPlainTextEdit> editor;
    std::unique_ptr<QTemporaryDir> folder;
};

Setup &setup()
{
    static Setup s;
    return s;
}

QString filePath(const char *name)
{
    return setup().folder->filePath(QString::fromLatin1(name));
}

void writeFile(const QString &path, std::string_view bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly) &&
                file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                    static_cast<qint64>(bytes.size()),
            "the fuzzer can write its file");
}

std::string readFile(const QString &path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "the fuzzer can read its file");
    return file.readAll().toStdString();
}

std::string load(std::string_view bytes)
{
    const QString path = filePath("in.vlm");
    writeFile(path, bytes);
    return LoadFromFile(path);
}

// What the editor gives back after holding the bytes.
std::string throughEditor(std::string_view bytes)
{
    QPlainTextEdit &editor = *setup().editor;
    editor.setPlainText(bytesToEditorText(bytes));
    return editorTextToBytes(editor.toPlainText());
}

// Every "\r\n", and every other "\r", as "\n".
std::string withLineFeeds(std::string_view bytes)
{
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        out += bytes[i] == '\r' ? '\n' : bytes[i];
    }
    return out;
}

// A file's text as loaded: "\n" breaks only, the last line ended too.
std::string asLoaded(std::string_view bytes)
{
    std::string text = withLineFeeds(bytes);
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

bool startsWithByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

std::string asUtf16WithMark(std::string_view utf8)
{
    // QString::fromUtf8 would drop a leading U+FEFF, which is text here.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray bytes = encode(decode(QByteArrayView(utf8.data(), qsizetype(utf8.size()))));
    return bytes.toStdString();
}

} // namespace
} // namespace velmora

// Fontconfig and Qt keep caches that the leak checker reports at exit; the loader's own code
// holds nothing but values.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    using namespace velmora;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setup().application = std::make_unique<QApplication>(*argc, *argv);
    setup().editor = std::make_unique<QPlainTextEdit>();
    setup().folder = std::make_unique<QTemporaryDir>();
    require(setup().folder->isValid(), "a temporary folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace velmora;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    // The editor keeps any bytes; only its line breaks come back as "\n".
    require(throughEditor(bytes) == withLineFeeds(bytes), "the editor keeps every byte");

    const std::string text = load(bytes);
    require(text.empty() || text.back() == '\n', "a loaded text ends its last line");
    require(text.find('\r') == std::string::npos, "a loaded text breaks lines with \\n only");
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        require(isUtf8(text), "UTF-16 is loaded as UTF-8");
        require(load(asUtf16WithMark(text)) == text, "UTF-16 is loaded as the text it encodes");
    } else {
        const std::string_view body = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
        require(text == asLoaded(body), "a file is loaded byte for byte, its mark dropped");
    }

    const std::string edited = throughEditor(text);
    require(edited == text, "the editor gives the loaded text back unchanged");
    require(programBytes(bytes) == text.size() || startsWithByteOrderMark(bytes),
            "a text is counted as it loads");
    const QString saved = filePath("out.vlm");
    SaveToFile(saved, edited);
    const std::string file = readFile(saved);
    require(file == text || (startsWithByteOrderMark(text) && file == "\xEF\xBB\xBF" + text),
            "saving writes the editor's text byte for byte, behind a mark where it needs one");
    require(LoadFromFile(saved) == text, "a saved file loads as the text that was saved");
    return 0;
}
