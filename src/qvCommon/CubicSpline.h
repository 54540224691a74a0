#pragma once
// Natural cubic spline through a table of points (second derivative 0 at both ends).

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qv {

// One interval of the spline: a + b (u - x) + c (u - x)^2 + d (u - x)^3 from its start x.
template <typename X, typename Y>
struct CubicSplineSegment {
    X x{};
    Y a{};
    Y b{};
    Y c{};
    Y d{};

    Y valueAt(X u) const {
        const Y t = static_cast<Y>(u - x);
        return a + b * t + c * t * t + d * t * t * t;
    }
};

template <typename X, typename Y>
class CubicSpline {
public:
    using Segment = CubicSplineSegment<X, Y>;

    virtual ~CubicSpline() = default;

    // Replaces the segments. Fewer than three points, or tables of different lengths, leave
    // no segments. The x values must ascend strictly: equal neighbours divide by zero.
    void build(const std::vector<X>& xs, const std::vector<Y>& ys) {
        segments_.clear();
        const size_t n = xs.size();
        if (n != ys.size() || n < 3) return;

        std::vector<Y> h(n - 1);
        for (size_t i = 0; i + 1 < n; ++i) h[i] = static_cast<Y>(xs[i + 1] - xs[i]);

        std::vector<Y> alpha(n, Y{});
        for (size_t i = 1; i + 1 < n; ++i) {
            alpha[i] = Y{3} / h[i] * (ys[i + 1] - ys[i]) - Y{3} / h[i - 1] * (ys[i] - ys[i - 1]);
        }

        // Tridiagonal solve for the second-order coefficients.
        std::vector<Y> l(n, Y{});
        std::vector<Y> mu(n, Y{});
        std::vector<Y> z(n, Y{});
        l[0] = Y{1};
        for (size_t i = 1; i + 1 < n; ++i) {
            l[i] = Y{2} * static_cast<Y>(xs[i + 1] - xs[i - 1]) - h[i - 1] * mu[i - 1];
            mu[i] = h[i] / l[i];
            z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i];
        }
        l[n - 1] = Y{1};
        z[n - 1] = Y{};

        std::vector<Y> b(n, Y{});
        std::vector<Y> c(n, Y{});
        std::vector<Y> d(n, Y{});
        for (size_t j = n - 1; j-- > 0;) {
            c[j] = z[j] - mu[j] * c[j + 1];
            b[j] = (ys[j + 1] - ys[j]) / h[j] - h[j] * (c[j + 1] + Y{2} * c[j]) / Y{3};
            d[j] = (c[j + 1] - c[j]) / (Y{3} * h[j]);
        }

        segments_.reserve(n - 1);
        for (size_t j = 0; j + 1 < n; ++j) segments_.push_back({xs[j], ys[j], b[j], c[j], d[j]});
    }

    // The spline at u; 0 without segments. Outside the points the end cubics continue.
    Y evaluate(X u) const {
        if (segments_.empty()) return Y{};
        auto it = std::lower_bound(segments_.begin(), segments_.end(), u,
                                   [](const Segment& segment, X value) { return segment.x < value; });
        if (it != segments_.begin()) --it;
        return it->valueAt(u);
    }

    const std::vector<Segment>& getSegments() const { return segments_; }

private:
    std::vector<Segment> segments_;
};

}  // namespace qv
