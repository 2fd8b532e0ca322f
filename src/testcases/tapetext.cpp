#include "tapetext.h"

#include "programtext.h"

namespace velmora {

namespace {

constexpr int kFirstShownCell = -(kCelleNastro / 2 - 1);

// Joins symbols with ",", leaving out the blanks before the first symbol and after the last.
class TapeJoiner
{
public:
    void add(std::string_view cell)
    {
        cell = trimControls(cell);
        if (cell.empty() || cell == kBlank) {
            if (!text_.empty())
                ++blanks_;
            return;
        }
        if (!text_.empty()) {
            for (; blanks_ > 0; --blanks_)
                text_.append(",").append(kBlank);
            text_.append(",");
        }
        text_.append(cell);
    }

    std::string take() { return std::move(text_); }

private:
    std::string text_;
    std::size_t blanks_ = 0;
};

} // namespace

std::string shownTape(const Macchina &machine)
{
    TapeJoiner joiner;
    for (int i = kFirstShownCell; i < kFirstShownCell + kCelleNastro; ++i)
        joiner.add(machine.Cella(i < 0 ? i + kCelleNastro : i));
    return joiner.take();
}

std::string expectedTape(std::string_view written)
{
    std::string body(written);
    std::erase(body, ' ');
    TapeJoiner joiner;
    forEachTapePiece(body, [&](std::string_view piece) { joiner.add(piece); });
    return joiner.take();
}

int headPosition(const Macchina &machine)
{
    const int head = machine.Testina();
    return head < kFirstShownCell + kCelleNastro ? head : head - kCelleNastro;
}

} // namespace velmora
