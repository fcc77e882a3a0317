#pragma once
// Marks the time the catalogue row is being read, so that a report of that read's own failure
// does not ask the catalogue again and loop.

class LecturaCatalogo {
public:
    LecturaCatalogo();
    ~LecturaCatalogo();
    LecturaCatalogo(const LecturaCatalogo &) = delete;
    LecturaCatalogo &operator=(const LecturaCatalogo &) = delete;

    static bool EnCurso();

private:
    bool anterior_;
};
