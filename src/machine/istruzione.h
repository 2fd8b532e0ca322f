#pragma once

#include <string>

namespace velmora {

// One compiled instruction: in state StatoCorrente reading SimboloLetto, enter StatoFuturo,
// write SimboloScritto and move the head by Spostamento (">", "<" or "-").
struct TIStruzione
{
    std::string StatoCorrente;
    std::string SimboloLetto;
    std::string StatoFuturo;
    std::string SimboloScritto;
    std::string Spostamento;

    friend bool operator==(const TIStruzione &, const TIStruzione &) = default;
};

} // namespace velmora
