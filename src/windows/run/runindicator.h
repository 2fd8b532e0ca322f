#pragma once

#include "windows/widgets/shapeindicator.h"

namespace velmora {

class RunController;

// The run indicator: green while a run goes on, red otherwise, as the run control shows it, and
// told to assistive technology in words.
class RunIndicator final : public ShapeIndicator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunIndicator)

public:
    explicit RunIndicator(QWidget *parent = nullptr);

    void follow(const RunController &runs);

private:
    void showRunning(bool running);
};

} // namespace velmora
