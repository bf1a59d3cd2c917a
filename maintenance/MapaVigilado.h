#pragma once
// A mapping of a file read while another program may shorten the file: one
// that takes no notice of locks can cut it however it is held, and a page
// past the new end would end the process with a fault in the middle of a
// repair. Within a watched range such a page reads as zeros instead, and is
// counted: what was read there is not the file's, and whoever read it
// compares the count before and after and does not trust what it made.
#include <atomic>
#include <cstddef>

class MapaVigilado {
public:
    // Watches [inicio, inicio + n), pages of one mapping of a file, while it
    // lives. The range is let go only once no fault in it is being handled.
    MapaVigilado(const void* inicio, std::size_t n);
    ~MapaVigilado();
    MapaVigilado(const MapaVigilado&) = delete;
    MapaVigilado& operator=(const MapaVigilado&) = delete;

    // False when it could not be watched (too many at once, or a handler of
    // someone else's stands where the watch's was): the mapping must not be
    // read then.
    bool Vigilado() const { return ranura_ >= 0; }

    // The pages of any watched range read as zeros so far in the process,
    // and the ranges read while a handler installed later by someone else
    // stood in the watch's place (a cut there would not have been caught).
    static unsigned long Cortes();

    // Called by the handler once it has taken a fault for a watched range's,
    // before it maps the page again, for a test to act in that window.
    static std::atomic<void (*)()>& AlHallar();

private:
    int ranura_ = -1;
};
