#include "engine/render/Raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::raster {

IRect IRect::Intersect(const IRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Command& CommandList::AddDraw(const ShaderState& st, const IRect& clip) {
    Command c;
    c.state = st;
    c.clip = clip;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(c);
    return commands.back();
}

void CommandList::AddClear(const IRect& rect, uint32_t color) {
    Command c;
    c.clip = rect;
    c.isClear = true;
    c.clearColor = color;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(c);
}

void FillRect(const Target& t, const IRect& r0, uint32_t color) {
    IRect r = r0.Intersect({0, 0, t.width, t.height});
    if (r.empty()) return;
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t* row = t.pixels + size_t(y) * t.width;
        std::fill(row + r.x0, row + r.x1, color);
    }
}

namespace {

// Pixel centres inside [lo, hi): the first index i with i + 0.5 >= lo. Far
// (and NaN) coordinates are held to +-2^30 first, so the conversion is defined;
// the truncation plus one step up is std::ceil without its library call.
inline int FirstCentre(float lo) {
    float x = lo - 0.5f;
    if (!(x > -1073741824.0f)) x = -1073741824.0f;
    if (x > 1073741824.0f) x = 1073741824.0f;
    const int i = static_cast<int>(x);
    return i + (x > static_cast<float>(i));
}

struct Edge {
    float x0, y0, dxdy;
    float At(float y) const { return x0 + (y - y0) * dxdy; }
};

inline Edge MakeEdge(const ScreenVertex& p, const ScreenVertex& q) {
    // p is the upper-in-order (smaller y) end; the same geometric edge always
    // gives the same numbers, so neighbouring triangles meet without gaps or
    // double-drawn pixels.
    float dy = q.y - p.y;
    return {p.x, p.y, dy != 0.0f ? (q.x - p.x) / dy : 0.0f};
}

inline bool Before(const ScreenVertex& a, const ScreenVertex& b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

}  // namespace

namespace {

// The rows of one triangle: which pixel centres of a row it covers.
struct TriangleRows {
    const ScreenVertex *v0 = nullptr, *v1 = nullptr, *v2 = nullptr;  // by y, then x
    Edge longEdge{}, upper{}, lower{};
    int yStart = 0, yEnd = 0;

    TriangleRows() = default;
    TriangleRows(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const IRect& clip)
        : v0(&a), v1(&b), v2(&c) {
        if (Before(*v1, *v0)) std::swap(v0, v1);
        if (Before(*v2, *v1)) std::swap(v1, v2);
        if (Before(*v1, *v0)) std::swap(v0, v1);
        yStart = std::max(clip.y0, FirstCentre(v0->y));
        yEnd = std::min(clip.y1, FirstCentre(v2->y));
        longEdge = MakeEdge(*v0, *v2);
        upper = MakeEdge(*v0, *v1);
        lower = MakeEdge(*v1, *v2);
    }
    // The pixels [xs, xe) of row y; false when none.
    bool Row(int y, const IRect& clip, int& xs, int& xe) const {
        if (y < yStart || y >= yEnd) return false;
        const float yc = y + 0.5f;
        float xa = longEdge.At(yc);
        float xb = yc < v1->y ? upper.At(yc) : lower.At(yc);
        if (xa > xb) std::swap(xa, xb);
        xs = std::max(clip.x0, FirstCentre(xa));
        xe = std::min(clip.x1, FirstCentre(xb));
        return xs < xe;
    }
};

// The rows of a convex quad (a sprite turned or not): its outline from the top
// vertex down to the bottom one is two chains of edges, and a row's pixels lie
// between them. The pixels are those of its two triangles together, found with
// half the work, and its outer edges give the numbers they give a neighbour.
struct ConvexRows {
    struct Chain {
        Edge edges[3]{};
        float until[3] = {0, 0, 0};  // each edge serves rows with centres above its lower end
        int count = 0;
        float At(float yc) const {
            int i = 0;
            while (i + 1 < count && !(yc < until[i])) ++i;
            return edges[i].At(yc);
        }
    };
    Chain left, right;  // by the outline's order, not by side
    int yStart = 0, yEnd = 0;

    // False when (a b c d) is not strictly convex.
    bool SetUp(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const ScreenVertex& d,
               const IRect& clip) {
        const ScreenVertex* v[4] = {&a, &b, &c, &d};
        float turn[4];
        for (int i = 0; i < 4; ++i) turn[i] = SignedArea(*v[i], *v[(i + 1) % 4], *v[(i + 2) % 4]);
        const bool ccw = turn[0] > 0;
        for (float x : turn)
            if (ccw ? !(x > 0) : !(x < 0)) return false;
        int top = 0, bottom = 0;
        for (int i = 1; i < 4; ++i) {
            if (Before(*v[i], *v[top])) top = i;
            if (Before(*v[bottom], *v[i])) bottom = i;
        }
        auto walk = [&](Chain& ch, int step) {
            ch.count = 0;
            for (int i = top; i != bottom; i = (i + step + 4) % 4) {
                const ScreenVertex& p = *v[i];
                const ScreenVertex& q = *v[(i + step + 4) % 4];
                ch.edges[ch.count] = MakeEdge(p, q);
                ch.until[ch.count] = q.y;
                ++ch.count;
            }
        };
        walk(left, 1);
        walk(right, -1);
        yStart = std::max(clip.y0, FirstCentre(v[top]->y));
        yEnd = std::min(clip.y1, FirstCentre(v[bottom]->y));
        return true;
    }
    bool Row(int y, const IRect& clip, int& xs, int& xe) const {
        const float yc = y + 0.5f;
        float xa = left.At(yc), xb = right.At(yc);
        if (xa > xb) std::swap(xa, xb);
        xs = std::max(clip.x0, FirstCentre(xa));
        xe = std::min(clip.x1, FirstCentre(xb));
        return xs < xe;
    }
};

// The attributes over a triangle's plane: f(x, y) = f(a) + dfdx (x - a.x) + dfdy (y - a.y).
struct AttributePlane {
    const ScreenVertex* a = nullptr;
    float dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
    float dcdx[4] = {0, 0, 0, 0}, dcdy[4] = {0, 0, 0, 0};
    bool flat = true;

    AttributePlane() = default;
    AttributePlane(const ScreenVertex& a0, const ScreenVertex& b, const ScreenVertex& c, float area) : a(&a0) {
        const float inv = 1.0f / area;
        auto grad = [&](float fa, float fb, float fc, float& dx, float& dy) {
            PlaneGradient(a0, b, c, inv, fa, fb, fc, dx, dy);
        };
        grad(a0.u, b.u, c.u, dudx, dudy);
        grad(a0.v, b.v, c.v, dvdx, dvdy);
        for (int k = 0; k < 4; ++k)
            if (a0.c[k] != b.c[k] || a0.c[k] != c.c[k]) flat = false;
        if (!flat)
            for (int k = 0; k < 4; ++k) grad(a0.c[k], b.c[k], c.c[k], dcdx[k], dcdy[k]);
    }
    // Whether vertex d lies on the plane, to rounding.
    bool Holds(const ScreenVertex& d) const {
        const float px = d.x - a->x, py = d.y - a->y;
        auto near = [](float want, float got) { return std::fabs(want - got) <= 1e-5f * (1.0f + std::fabs(got)); };
        if (!near(a->u + dudx * px + dudy * py, d.u) || !near(a->v + dvdx * px + dvdy * py, d.v)) return false;
        for (int k = 0; k < 4; ++k) {
            if (flat ? d.c[k] != a->c[k] : !near(a->c[k] + dcdx[k] * px + dcdy[k] * py, d.c[k])) return false;
        }
        return true;
    }
    SpanInput Input() const {
        SpanInput in;
        in.dudx = dudx;
        in.dvdx = dvdx;
        in.flatColor = flat;
        for (int k = 0; k < 4; ++k) {
            in.dc[k] = dcdx[k];
            if (flat) in.c[k] = a->c[k];
        }
        return in;
    }
    void Shade(const Target& t, const ShaderState& st, SpanInput& in, int y, int xs, int xe) const {
        const float px = xs + 0.5f - a->x, py = y + 0.5f - a->y;
        in.x = xs;
        in.y = y;
        in.count = xe - xs;
        in.dst = t.pixels + size_t(y) * t.width + xs;
        in.u = a->u + dudx * px + dudy * py;
        in.v = a->v + dvdx * px + dvdy * py;
        if (!flat)
            for (int k = 0; k < 4; ++k) in.c[k] = a->c[k] + dcdx[k] * px + dcdy[k] * py;
        st.span(st, in);
    }
};

// Whether a triangle can cover a pixel of `clip`; the clip cut to the target in `out`.
bool Reaches(const Target& t, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const IRect& clip0,
             float area, IRect& out) {
    if (!(std::fabs(area) > 1e-9f)) return false;  // also rejects NaN
    out = clip0.Intersect({0, 0, t.width, t.height});
    if (out.empty()) return false;
    float xmin = std::min({a.x, b.x, c.x}), xmax = std::max({a.x, b.x, c.x});
    return FirstCentre(xmax) > out.x0 && FirstCentre(xmin) < out.x1;
}

}  // namespace

namespace {

// One triangle, or a quad of two triangles shaded as one, set up once for every
// band that draws it: the rows it covers and its attribute plane.
struct Shape {
    const ShaderState* state = nullptr;
    IRect clip;  // the command's clip within the target
    int y0 = 0, y1 = 0;
    bool quad = false, convex = false;
    TriangleRows first, second;  // second: the quad's other triangle
    ConvexRows outline;           // a convex quad's
    AttributePlane plane;

    // Its rows within [ys, ye).
    void Draw(const Target& t, int ys, int ye) const {
        ys = std::max(ys, y0);
        ye = std::min(ye, y1);
        SpanInput in = plane.Input();
        int s1 = 0, e1 = 0, s2 = 0, e2 = 0;
        if (!quad) {
            for (int y = ys; y < ye; ++y)
                if (first.Row(y, clip, s1, e1)) plane.Shade(t, *state, in, y, s1, e1);
            return;
        }
        if (convex) {
            for (int y = ys; y < ye; ++y)
                if (outline.Row(y, clip, s1, e1)) plane.Shade(t, *state, in, y, s1, e1);
            return;
        }
        // Each row's two runs, meeting at the diagonal, are shaded as one.
        for (int y = ys; y < ye; ++y) {
            const bool has1 = first.Row(y, clip, s1, e1), has2 = second.Row(y, clip, s2, e2);
            if (has1 && has2 && (e1 == s2 || e2 == s1)) {
                plane.Shade(t, *state, in, y, std::min(s1, s2), std::max(e1, e2));
                continue;
            }
            if (has1) plane.Shade(t, *state, in, y, s1, e1);
            if (has2) plane.Shade(t, *state, in, y, s2, e2);
        }
    }
};

// A command's clear or its shapes, in list order.
struct Step {
    const Command* cmd = nullptr;
    uint32_t firstShape = 0, shapeCount = 0;
};

// The triangle (a b c) limited to `clip0`; false when it covers no row.
bool SetUpTriangle(const Target& t, const ShaderState& st, const ScreenVertex& a, const ScreenVertex& b,
                   const ScreenVertex& c, const IRect& clip0, Shape& out) {
    if (!st.span) return false;
    const float area = SignedArea(a, b, c);
    IRect clip;
    if (!Reaches(t, a, b, c, clip0, area, clip)) return false;
    out.state = &st;
    out.clip = clip;
    out.quad = out.convex = false;
    out.first = TriangleRows(a, b, c, clip);
    if (out.first.yStart >= out.first.yEnd) return false;
    out.y0 = out.first.yStart;
    out.y1 = out.first.yEnd;
    out.plane = AttributePlane(a, b, c, area);
    return true;
}

enum class QuadSetUp { Quad, Triangle, Nothing, NotAQuad };

// The triangles (a b c) and (c d a) of a quad whose attributes lie on one plane
// (a sprite, a picture); NotAQuad when it is not of that kind (each triangle is
// then drawn on its own).
QuadSetUp SetUpQuad(const Target& t, const ShaderState& st, const ScreenVertex& a, const ScreenVertex& b,
                    const ScreenVertex& c, const ScreenVertex& d, const IRect& clip0, Shape& out) {
    const float area1 = SignedArea(a, b, c), area2 = SignedArea(c, d, a);
    IRect clip;
    if (!(area1 * area2 > 0) || !(std::fabs(area2) > 1e-9f)) return QuadSetUp::NotAQuad;  // b and d on either side of a-c
    if (!Reaches(t, a, b, c, clip0, area1, clip)) {
        if (!(std::fabs(area1) > 1e-9f)) return QuadSetUp::NotAQuad;
        return SetUpTriangle(t, st, c, d, a, clip0, out) ? QuadSetUp::Triangle : QuadSetUp::Nothing;
    }
    const AttributePlane plane(a, b, c, area1);
    if (!plane.Holds(d)) return QuadSetUp::NotAQuad;
    out.state = &st;
    out.clip = clip;
    out.quad = true;
    out.plane = plane;
    out.convex = out.outline.SetUp(a, b, c, d, clip);
    if (out.convex) {
        out.y0 = out.outline.yStart;
        out.y1 = out.outline.yEnd;
        return out.y0 < out.y1 ? QuadSetUp::Quad : QuadSetUp::Nothing;
    }
    out.first = TriangleRows(a, b, c, clip);
    out.second = TriangleRows(c, d, a, clip);
    out.y0 = std::min(out.first.yStart, out.second.yStart);
    out.y1 = std::max(out.first.yEnd, out.second.yEnd);
    return out.y0 < out.y1 ? QuadSetUp::Quad : QuadSetUp::Nothing;
}

// Whether the quad (a b c d) is an upright rectangle with every pixel centre of
// `r` inside it (not on its edges), so that its two triangles shade them all.
bool HoldsRect(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const ScreenVertex& d,
               const IRect& r) {
    const float xs[4] = {a.x, b.x, c.x, d.x}, ys[4] = {a.y, b.y, c.y, d.y};
    const float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
    const float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
    for (int i = 0; i < 4; ++i)
        if ((xs[i] != x0 && xs[i] != x1) || (ys[i] != y0 && ys[i] != y1)) return false;
    return x0 < r.x0 + 0.5f && x1 > r.x1 - 0.5f && y0 < r.y0 + 0.5f && y1 > r.y1 - 0.5f;
}

bool Contains(const IRect& outer, const IRect& r) {
    return outer.x0 <= r.x0 && outer.y0 <= r.y0 && outer.x1 >= r.x1 && outer.y1 >= r.y1;
}

// The list's shapes within the rows of `range`, set up once for all bands.
struct Prepared {
    std::vector<Step> steps;
    std::vector<Shape> shapes;

    // Also returns the work the rows of `range` hold, in pixels (a clear
    // counts an eighth, its fill being cheap; triangles by their area, as
    // though spread evenly over the target's rows).
    double Build(const Target& t, const CommandList& list, const IRect& range) {
        steps.clear();
        shapes.clear();
        double clearWork = 0, area = 0;
        const size_t n = list.vertices.size();
        const IRect whole{0, 0, t.width, t.height};
        // A clear that a picture right after it paints over entirely (a page's
        // opaque background) is left out: the picture alone gives those pixels.
        bool clearLast = false;
        IRect lastClear;
        double lastClearWork = 0;
        auto dropsClear = [&](const Command& cmd, const Shape& shape, const ScreenVertex& a, const ScreenVertex& b,
                              const ScreenVertex& c, const ScreenVertex& d) {
            return clearLast && shapes.size() == steps.back().firstShape && shape.plane.flat &&
                   Contains(shape.clip, lastClear) && HoldsRect(a, b, c, d, lastClear) &&
                   OverwritesPixels(cmd.state, a.c[3]);
        };
        for (const Command& cmd : list.commands) {
            IRect clip = cmd.clip.Intersect(range);
            if (clip.empty()) continue;
            Step step;
            step.cmd = &cmd;
            step.firstShape = static_cast<uint32_t>(shapes.size());
            if (cmd.isClear) {
                lastClear = clip.Intersect(whole);
                lastClearWork =
                    lastClear.empty() ? 0.0 : double(lastClear.x1 - lastClear.x0) * (lastClear.y1 - lastClear.y0) / 8;
                clearWork += lastClearWork;
            }
            if (!cmd.isClear && cmd.state.span) {
                const uint32_t* idx = list.indices.data() + cmd.firstIndex;
                Shape shape;
                for (uint32_t i = 0; i + 3 <= cmd.indexCount; i += 3) {
                    if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) continue;
                    const ScreenVertex& a = list.vertices[idx[i]];
                    const ScreenVertex& b = list.vertices[idx[i + 1]];
                    const ScreenVertex& c = list.vertices[idx[i + 2]];
                    area += std::fabs(SignedArea(a, b, c)) * 0.5;
                    // A quad as sprites make them: (p0 p1 p2) then (p2 p3 p0).
                    if (i + 6 <= cmd.indexCount && idx[i + 3] == idx[i + 2] && idx[i + 5] == idx[i] && idx[i + 4] < n) {
                        const ScreenVertex& d = list.vertices[idx[i + 4]];
                        const QuadSetUp q = SetUpQuad(t, cmd.state, a, b, c, d, clip, shape);
                        if (q == QuadSetUp::Quad && dropsClear(cmd, shape, a, b, c, d)) {
                            steps.pop_back();
                            clearWork -= lastClearWork;
                            clearLast = false;
                        }
                        if (q != QuadSetUp::NotAQuad) {
                            if (q != QuadSetUp::Nothing) shapes.push_back(shape);
                            area += std::fabs(SignedArea(c, d, a)) * 0.5;
                            i += 3;
                            continue;
                        }
                    }
                    if (SetUpTriangle(t, cmd.state, a, b, c, clip, shape)) shapes.push_back(shape);
                }
                if (shapes.size() == step.firstShape) continue;
            } else if (!cmd.isClear) {
                continue;
            }
            step.shapeCount = static_cast<uint32_t>(shapes.size()) - step.firstShape;
            steps.push_back(step);
            clearLast = cmd.isClear && !lastClear.empty();
        }
        return clearWork + area * double(range.y1 - range.y0) / std::max(1, t.height);
    }

    void Run(const Target& t, const IRect& band) const {
        for (const Step& step : steps) {
            if (step.cmd->isClear) {
                FillRect(t, step.cmd->clip.Intersect(band), step.cmd->clearColor);
                continue;
            }
            for (uint32_t k = 0; k < step.shapeCount; ++k) {
                const Shape& shape = shapes[step.firstShape + k];
                if (shape.y1 > band.y0 && shape.y0 < band.y1) shape.Draw(t, band.y0, band.y1);
            }
        }
    }
};

}  // namespace

void DrawTriangle(const Target& t, const ShaderState& st, const ScreenVertex& a, const ScreenVertex& b,
                  const ScreenVertex& c, const IRect& clip0) {
    Shape shape;
    if (SetUpTriangle(t, st, a, b, c, clip0, shape)) shape.Draw(t, shape.y0, shape.y1);
}

namespace {

// A small pool: workers wait for a job, take bands from a shared counter, and
// report back; the calling thread takes bands too.
class Pool {
public:
    ~Pool() { Resize(1); }

    void Resize(int total) {
        total = std::clamp(total, 1, 64);
        std::unique_lock<std::mutex> lk(m_);
        if (static_cast<int>(workers_.size()) + 1 == total) return;
        stop_ = true;
        cv_.notify_all();
        lk.unlock();
        for (auto& w : workers_) w.join();
        lk.lock();
        workers_.clear();
        stop_ = false;
        // A worker must not miss a job posted before its thread first runs: it
        // starts from the generation current now, under the lock.
        for (int i = 0; i + 1 < total; ++i) workers_.emplace_back([this, g = generation_] { Work(g); });
    }
    int size() {
        std::lock_guard<std::mutex> lk(m_);
        return static_cast<int>(workers_.size()) + 1;
    }

    void Run(int bands, const std::function<void(int)>& fn) {
        std::unique_lock<std::mutex> lk(m_);
        if (workers_.empty() || bands <= 1) {
            lk.unlock();
            for (int i = 0; i < bands; ++i) fn(i);
            return;
        }
        job_ = &fn;
        bands_ = bands;
        next_.store(0);
        busy_ = static_cast<int>(workers_.size());
        ++generation_;
        cv_.notify_all();
        lk.unlock();
        Take(fn, bands);
        lk.lock();
        done_.wait(lk, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

private:
    void Take(const std::function<void(int)>& fn, int bands) {
        for (;;) {
            int i = next_.fetch_add(1);
            if (i >= bands) break;
            fn(i);
        }
    }
    void Work(uint64_t seen) {
        for (;;) {
            const std::function<void(int)>* job;
            int bands;
            {
                std::unique_lock<std::mutex> lk(m_);
                cv_.wait(lk, [&] { return stop_ || generation_ != seen; });
                if (stop_) return;
                seen = generation_;
                job = job_;
                bands = bands_;
            }
            Take(*job, bands);
            std::lock_guard<std::mutex> lk(m_);
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::mutex m_;
    std::condition_variable cv_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* job_ = nullptr;
    int bands_ = 0;
    int busy_ = 0;
    std::atomic<int> next_{0};
    uint64_t generation_ = 0;
    bool stop_ = false;
};

std::mutex g_poolMutex;
int g_threads = -1;

Pool& ThePool() {
    static Pool pool;
    return pool;
}

int DefaultThreads() {
    unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw == 0 ? 1u : hw, 1u, 4u));
}

}  // namespace

void SetThreadCount(int n) {
    std::lock_guard<std::mutex> lk(g_poolMutex);
    g_threads = std::clamp(n, 1, 64);
    ThePool().Resize(g_threads);
}

int ThreadCount() {
    std::lock_guard<std::mutex> lk(g_poolMutex);
    if (g_threads < 0) {
        g_threads = DefaultThreads();
        ThePool().Resize(g_threads);
    }
    return g_threads;
}

void ParallelFor(int bands, const std::function<void(int)>& fn) {
    if (ThreadCount() <= 1) {
        for (int i = 0; i < bands; ++i) fn(i);
        return;
    }
    ThePool().Run(bands, fn);
}

void Execute(const Target& t, const CommandList& list) { Execute(t, list, 0, t.height); }

void Execute(const Target& t, const CommandList& list, int y0, int y1) {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, t.height);
    if (list.empty() || !t.pixels || y0 >= y1) return;
    const int rows = y1 - y0;
    const int threads = ThreadCount();
    Prepared prepared;
    const double work = prepared.Build(t, list, {0, y0, t.width, y1});
    // Small jobs (a stamp, a strip) are not worth waking the workers for.
    if (rows < 64 || work < 60000) {
        prepared.Run(t, {0, y0, t.width, y1});
        return;
    }
    // Bands of about 32 rows keep the part of the target being drawn in the
    // core's own cache while every triangle crossing it is drawn, so large jobs
    // go in bands on one thread too; more threads take bands from a shared count.
    const int bands = std::max(std::min(rows / 16, threads * 6), std::max(1, rows / 32));
    auto band = [&](int i) { prepared.Run(t, {0, y0 + rows * i / bands, t.width, y0 + rows * (i + 1) / bands}); };
    if (threads <= 1) {
        for (int i = 0; i < bands; ++i) band(i);
        return;
    }
    ParallelFor(bands, band);
}

}  // namespace engine::raster
