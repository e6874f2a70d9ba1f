// Not built: a form that brings itself forward, by an unqualified call, by
// this, by its base's qualified name and from a lambda it keeps: each line
// marked "found" must be found; lowering and hiding itself is no road
// forward.
#include "VTUI_FormFamily.h"

#include <functional>

class TfrmSelf : public TVTChatForm
{
public:
    void Restore()
    {
        showNormal();               // found
        this->raise();              // found
        QWidget::activateWindow();  // found
        Later = [this] { show(); }; // found
        lower();
        hide();
    }
    std::function<void()> Later;
};
