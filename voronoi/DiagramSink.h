// DiagramSink: what one sweep hands out, and to whom. A kind of output (edges,
// edge lines, cell sides, Delaunay triangles, ...) is a class derived from
// DiagramSink and nothing else: the sweep knows no output shapes.
//
// Contract
//   VoronoiSweep::Generate(xs, ys, count, rectangle, sink) runs one sweep and calls
//   the sink, on the calling thread, in this order:
//     Rule(), once, first: where the sweep puts each Voronoi vertex (below).
//     Begin(frame), once: the rectangle and the scale the sweep works in and the
//       distinct site count. The sink drops whatever an earlier run left in it.
//     Then, interleaved in sweep order:
//       Vertex(event) at every circle event: the vertex it makes (or meets again,
//         for four or more sites on one circle), wherever it lies, even far
//         outside the rectangle, with the three sites whose arcs meet there;
//       Bisector(bisector) for every finished bisector, as soon as both its ends
//         are known; those still open after the last event follow in beach-line
//         order.
//     Discard(), last, only when the sweep is cut short (no memory for its own
//       tables): the sink then hands out nothing of the run.
//   Every coordinate handed is in the sweep's frame: the points as given times
//   2^frame.scaleExponent (0 for every input whose largest coordinate lies in
//   2^-40..2^50, see SafeScaleExponent); a sink that writes coordinates moves
//   them back and keeps them in frame.unscaled*. Pointers handed are valid only
//   during the call. A sink may throw std::bad_alloc and nothing else; it passes
//   out of Generate to the caller, and the next Begin starts afresh.
//
// Vertex rule
//   FloatMeeting puts a vertex where the two bisectors' float lines meet, as the
//   edges always had it (unless that lies far from the sites' circle: then the
//   circumcentre); Circumcentre puts every vertex at the circumcentre of its three
//   sites, computed exactly and rounded once, so it depends on those sites alone
//   (what cells, and any output that must match across separate runs, need). The
//   rule moves vertices by float roundings only: which sites are neighbours is
//   decided exactly and is the same for both (of four or more sites on one
//   circle, which triples the events take may differ).
#pragma once

#include <cmath>
#include <cstdint>

enum class VertexRule { FloatMeeting, Circumcentre };

// A site or a Voronoi vertex as the sweep holds it. A site's number is the
// index of its input point (a merged group of coincident points is named by
// its first index); a vertex's number counts the vertices from 0 in the order
// the sweep reaches them, and is shared by every event and bisector that meets
// the same vertex record: four or more sites on one circle share one record,
// except that a triple whose own vertex rounds to the very same point keeps a
// record of its own (so equal coordinates group such a circle's events too).
struct SweepPoint {
  float x, y;
  int32_t number;
};

struct SweepFrame {
  float minX, maxX, minY, maxY;  // the rectangle in the sweep's frame, min <= max
  int32_t scaleExponent;         // points were multiplied by 2^scaleExponent
  // The rectangle as given (min <= max), where a side that lost digits to the
  // scaling comes back to; meaningful only where scaleExponent != 0.
  float unscaledMinX, unscaledMaxX, unscaledMinY, unscaledMaxY;
  int32_t siteCount;  // distinct finite sites
};

// A circle event: the vertex where the middle arc vanishes, and the three sites
// whose arcs meet there, counter-clockwise (left, middle, right arc on the beach
// line). The three are a Delaunay triangle of the sites.
struct CircleEvent {
  const SweepPoint* vertex;
  const SweepPoint* site[3];
};

// A finished bisector: the line a*x + b*y = c between site[0] and site[1]
// (a == 1 where closer to vertical, else b == 1), in the float coefficients the
// sweep computed. site[1] comes after site[0] in sweep order (y, then x); of
// two sites of equal y joined at a circle event, site[0] is the one whose arc
// lay left on the beach line. end[0] and
// end[1] are the vertices ending its side-0 and side-1 halves, null where the
// bisector runs on without end: end[0] lies towards smaller x along the float
// line (for a vertical line, b == 0, above). A bisector without any end sat on
// the beach line as two halves and is handed out twice, the second time with
// `again` set; an output that wants it once skips that one. Of four or more
// sites on one circle whose triples the sweep met apart, a bisector ending at
// two records of that one vertex (at two float meetings) has both ends at the
// earlier record: it has no length.
struct FinishedBisector {
  float a, b, c;
  const SweepPoint* site[2];
  const SweepPoint* end[2];
  bool again;
};

class DiagramSink {
 public:
  virtual ~DiagramSink() = default;
  virtual VertexRule Rule() const = 0;
  virtual void Begin(const SweepFrame& frame) = 0;
  virtual void Vertex(const CircleEvent& event) = 0;
  virtual void Bisector(const FinishedBisector& bisector) = 0;
  virtual void Discard() = 0;
};

// Whether the line of an a == 1 bisector (x = c - b*y) counts as leaning right,
// b >= 0, as its ends' order along it assumes. A b that underflowed to zero
// (sites a subnormal step apart in y) keeps the sign of the true slope in its
// zero's sign, which b >= 0 alone would drop and so turn the edge round; sites
// on one y give a truly vertical line, which counts as leaning right.
inline bool LeansRight(const FinishedBisector& bisector) {
  return bisector.b > 0.0f ||
         (bisector.b == 0.0f && (!std::signbit(bisector.b) || bisector.site[0]->y == bisector.site[1]->y));
}
