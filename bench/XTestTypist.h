#pragma once
// A keyboard on an X server: a connection of its own pressing one letter's
// key through XTEST, as a real key's press reaches every client. Xlib's
// names stay in its own file: they clash with Qt's.

class TXTestTypist
{
public:
    explicit TXTestTypist(const char *display);
    ~TXTestTypist();
    TXTestTypist(const TXTestTypist &) = delete;
    TXTestTypist &operator=(const TXTestTypist &) = delete;

    bool Ready() const;
    // The letter a's key down (press) or up, sent at once.
    void Key(bool press);

private:
    void *FDisplay;
    unsigned FCode = 0;
};
