#pragma once
// The process in another time zone while the object lives, for the tests of
// what local dates do around the changes of summer time.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

class EnZonaPrueba {
public:
    explicit EnZonaPrueba(const char* zona) : antes_(qgetenv("TZ")), habia_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~EnZonaPrueba()
    {
        if (habia_)
            qputenv("TZ", antes_);
        else
            qunsetenv("TZ");
        tzset();
    }
    EnZonaPrueba(const EnZonaPrueba&) = delete;
    EnZonaPrueba& operator=(const EnZonaPrueba&) = delete;

private:
    QByteArray antes_;
    bool habia_;
};
