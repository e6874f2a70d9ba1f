#pragma once
// A user typing one letter over and over at a steady pace on the real
// keyboard, on and on across whatever the program does meanwhile: the run
// types until what it waits for has happened, then some more, and knows
// every letter typed. The pace is the user's, not a wait for the program:
// what the letters did is checked on conditions afterwards.

#include "TestWait.h"
#include "XDesktop.h"

#include <chrono>
#include <functional>

namespace ClientRun
{

class TSteadyTypist
{
public:
    TSteadyTypist(TXDesktop &desktop, QChar letter,
                  std::chrono::milliseconds pace = std::chrono::milliseconds(250))
        : FDesktop(desktop), FLetter(letter), FPace(pace)
    {
    }

    // Types count letters; false when a key could not be pressed.
    bool Type(int count)
    {
        for (int i = 0; i < count; ++i)
            if (!Next())
                return false;
        return true;
    }
    // Types until happened() holds (checked before each letter) with at most
    // most letters typed in all; false when it never held or a key failed.
    bool TypeUntil(const std::function<bool()> &happened, int most)
    {
        while (!happened())
            if (FTyped >= most || !Next())
                return false;
        return true;
    }

    // Every letter typed so far.
    QString Typed() const { return QString(FTyped, FLetter); }

private:
    bool Next()
    {
        if (!FDesktop.Key(QString(FLetter)))
            return false;
        ++FTyped;
        TestWait::PumpFor(FPace);
        return true;
    }

    TXDesktop &FDesktop;
    const QChar FLetter;
    const std::chrono::milliseconds FPace;
    int FTyped = 0;
};

} // namespace ClientRun
