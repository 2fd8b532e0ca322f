#pragma once

#include <QString>

namespace velmora {

enum class PictureFormat { Png, Svg };

// What one run of Graphviz dot came to.
struct RenderOutcome
{
    enum class Result {
        Produced,    // dot ended with status 0 and the picture is there
        DotNotFound, // no dot along PATH, or it could not be started
        DotFailed,   // dot ran but did not produce the picture
    };

    Result result = Result::DotNotFound;
    PictureFormat format = PictureFormat::Png;
    QString picturePath;
    // With DotFailed: the first line dot wrote on its standard error; when it wrote none, its
    // exit status, "terminato in modo anomalo" (killed) or "nessun file prodotto" (status 0).
    QString failure;
};

// Runs dot on the DOT file to write the picture beside it, under the same name with ".png" or
// ".svg", and waits until dot has ended. dot is looked up only in the absolute folders of PATH,
// never in the working folder; it runs without a shell. Once dot is found, a picture already at
// that path is removed, so that one left by an earlier export never counts as produced (the DOT
// path therefore must not end in ".png" or ".svg"; the export's ends in ".grf").
RenderOutcome renderDot(const QString &dotPath, PictureFormat format);

} // namespace velmora
