#pragma once

#include <QString>

#include <chrono>

class QProcess;

namespace velmora {

enum class PictureFormat { Png, Svg };

// What one run of Graphviz dot came to.
struct RenderOutcome
{
    enum class Result {
        Produced,    // dot ended with status 0 and the picture is there
        DotNotFound, // no dot along PATH, or it could not be started
        DotFailed,   // dot ran but did not produce the picture
        DotTimedOut, // dot ran past the time limit and was stopped
    };

    Result result = Result::DotNotFound;
    PictureFormat format = PictureFormat::Png;
    QString picturePath;
    // With DotFailed: as dotFailure tells it.
    // With DotTimedOut: "interrotto dopo N s".
    QString failure;
};

// The window waits for dot, so a diagram dot cannot lay out in reasonable time (tens of
// thousands of edges) must not freeze it for good.
inline constexpr std::chrono::seconds kDotTimeLimit{30};

// dot as found in the absolute folders of PATH, never in the working folder; empty when none
// of them holds it.
QString findDot();

// Why a run of dot that has ended produced nothing: the last lines it wrote on its standard error
// (at most three, joined by " · "), after "terminato in modo anomalo: " when it was killed; when
// it wrote none, "terminato in modo anomalo" (killed), its exit status, or "nessun file prodotto"
// (status 0).
QString dotFailure(QProcess &dot);

// Why a run of dot produced nothing when it was stopped at the time limit: "interrotto dopo N s".
QString stoppedAtTimeLimit(std::chrono::seconds timeLimit);

// Runs dot on the DOT file to write the picture beside it, under the same name with ".png" or
// ".svg", and waits until dot has ended. dot is looked up only in the absolute folders of PATH,
// never in the working folder; it runs without a shell. dot writes to a new file in the same
// folder, which replaces a picture already at the path only when dot exits with status 0; a
// failed dot, or one still running after timeLimit and killed, leaves the earlier picture as it
// was and its own file removed (the DOT path therefore must not end in ".png" or ".svg"; the
// export's ends in ".grf").
RenderOutcome renderDot(const QString &dotPath, PictureFormat format,
                        std::chrono::seconds timeLimit = kDotTimeLimit);

} // namespace velmora
