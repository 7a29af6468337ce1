// Calls that every path through a template makes, and the cycles of them
// that never end.
#pragma once

#include <cstddef>
#include <vector>

namespace check {

// The checker describes each body it checks (a template with one static
// type of dot, a "job") as a term over the calls it makes: a sequence
// reaches a call if any of its parts does, an if/else only if both
// branches do. A job recurses without end when every path reaches a call
// to a job that does so too.
class EndlessCalls {
 public:
  using Term = int;
  static constexpr Term kNone = -1;  // a path that makes no call

  // A call of job `callee` at `site` (an offset in the caller's source);
  // `dead` if it sits in a branch that never runs.
  Term Call(std::size_t callee, std::size_t site, bool dead);
  // The path through a sequence: one of its parts reaches a call.
  Term AnyOf(const std::vector<Term>& parts);
  // The path through two branches: both reach a call.
  Term Both(Term a, Term b);
  // The body of job `job`; a job checked again gets its new body.
  void SetBody(std::size_t job, Term body);

  struct Closer {
    std::size_t job;   // the caller
    std::size_t site;  // the call's offset in the caller's source
  };
  // The calls that close each endless cycle, once per caller and callee,
  // found by following the jobs in the order they were numbered.
  std::vector<Closer> CycleClosers() const;

 private:
  enum class Op { kCall, kAny, kBoth };
  struct Node {
    Op op;
    std::size_t callee = 0;
    std::size_t site = 0;
    bool dead = false;
    std::vector<Term> kids;
  };
  bool Reaches(Term t, const std::vector<char>& endless) const;
  void CallsOf(Term t, const std::vector<char>& endless, bool dead, std::vector<const Node*>* out) const;

  std::vector<Node> nodes_;
  std::vector<Term> bodies_;  // per job; kNone where never set
};

}  // namespace check
