#pragma once
// Alt and a letter inside a child window: the window's own access keys win
// over the main menu's, so the teacher's typing lands where the window says.
#include <QObject>

class QMdiArea;

class TeclasHijas : public QObject {
public:
    // Watches the keys of the whole program for the child windows of area.
    explicit TeclasHijas(QMdiArea* area);
    ~TeclasHijas() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QMdiArea* area_;
};
