#pragma once
// Millisecond stopwatch that can be paused and resumed. Reads the program's
// clock, so tests can move time by hand.
#include <QString>
#include <cstdint>

class cCronometro {
public:
    cCronometro();

    void Clear();
    // Milliseconds since the last Start; 0 when stopped.
    std::int32_t Lap() const;
    void Pause();
    // Time back to 0; a running stopwatch goes on from now.
    void Reset();
    // Does nothing when already running.
    void Start();
    std::int32_t Time() const;
    // "7.045", "1:05.000", "1:00:00.000", "1d 1:00:00.000".
    QString TimeStr() const;

private:
    qint64 marca_ = 0;
    std::int32_t acumulado_ = 0;
    bool enMarcha_ = false;
};
