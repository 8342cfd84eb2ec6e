#pragma once

#include <Utils/UtilsExport.h>

#include <QVector>

#include <boost/multi_array.hpp>

#include <complex>
#include <memory>

namespace dorvan {
namespace kel {
namespace utils {

// A recursive filter designed by the mkfilter method: the caller places the poles of an analog
// low-pass prototype (ChoosePole), SetupFilter pre-warps the corners, turns the prototype into
// the low-pass, high-pass, band-pass or band-stop filter, maps it to the z-plane by the bilinear
// transform and expands poles and zeros into the coefficients of one recurrence, which
// FilterData runs over samples from rest. Corners are fractions of the sampling rate.
//
// Not synchronised: one object serves one thread at a time.
class UTILS_EXPORT Filter
{
public:
    // Passed around as int, so the underlying type is fixed: every int is a valid value.
    enum Type : int
    {
        LOW_PASS = 0,
        HIGH_PASS = 1,
        BAND_PASS = 2,
        BAND_STOP = 3
    };

    using View = boost::detail::multi_array::multi_array_view<double, 1>;

    // An empty design, good only as the target of an assignment.
    Filter();
    // An alpha2 of -1 stands for alpha1; low-pass and high-pass always take alpha2 = alpha1.
    // An order outside 1 to 10, or an alpha2 (other than -1) not above alpha1, is reported
    // through DorvanAssert under "Filter()"; the filter is built with the values given.
    Filter(Type type, int order, double alpha1, double alpha2);
    Filter(const Filter& other);
    Filter& operator=(const Filter& other);
    ~Filter();

    // Offers a prototype pole. Only a candidate in the left half-plane counts: it is kept when
    // the lowest bit of the pole mask is set, and consumes that bit either way.
    void ChoosePole(const std::complex<double>& candidate);

    // Computes the z-plane design and the recurrence from the chosen poles; needed before
    // FilterData. A coefficient left complex by poles that are not conjugates is reported
    // through DorvanAssert under "Expand()" and its real part used.
    void SetupFilter();

    // The filtered samples, as many as given. A filter not set up reports it and gives none.
    QVector<double> FilterData(const QVector<double>& samples);
    // Writes the filtered source into the target. Throws
    // DorvanException<std::invalid_argument> when the two differ in length (nothing written).
    void FilterData(const View& source, View target);

    int GetFilterOrder() const;

private:
    struct FilterImpl;
    std::unique_ptr<FilterImpl> d;
};

// A Filter with the poles of the Butterworth prototype already chosen (the unit-circle points
// at angles i pi / order for an odd order, (i + 1/2) pi / order for an even one, left
// half-plane only). SetupFilter is still the caller's.
UTILS_EXPORT Filter CreateChebychevFilter(Filter::Type type, int order, double alpha1, double alpha2);

} // namespace utils
} // namespace kel
} // namespace dorvan
