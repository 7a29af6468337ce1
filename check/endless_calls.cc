#include "check/endless_calls.h"

#include <set>
#include <utility>

namespace check {

EndlessCalls::Term EndlessCalls::Call(std::size_t callee, std::size_t site, bool dead) {
  nodes_.push_back({Op::kCall, callee, site, dead, {}});
  return static_cast<Term>(nodes_.size() - 1);
}

EndlessCalls::Term EndlessCalls::AnyOf(const std::vector<Term>& parts) {
  std::vector<Term> kids;
  for (Term t : parts)
    if (t != kNone) kids.push_back(t);
  if (kids.empty()) return kNone;
  if (kids.size() == 1) return kids[0];
  nodes_.push_back({Op::kAny, 0, 0, false, std::move(kids)});
  return static_cast<Term>(nodes_.size() - 1);
}

EndlessCalls::Term EndlessCalls::Both(Term a, Term b) {
  if (a == kNone || b == kNone) return kNone;
  nodes_.push_back({Op::kBoth, 0, 0, false, {a, b}});
  return static_cast<Term>(nodes_.size() - 1);
}

void EndlessCalls::SetBody(std::size_t job, Term body) {
  if (bodies_.size() <= job) bodies_.resize(job + 1, kNone);
  bodies_[job] = body;
}

bool EndlessCalls::Reaches(Term t, const std::vector<char>& endless) const {
  if (t == kNone) return false;
  const Node& n = nodes_[static_cast<std::size_t>(t)];
  switch (n.op) {
    case Op::kCall:
      return n.callee < endless.size() && endless[n.callee];
    case Op::kAny:
      for (Term k : n.kids)
        if (Reaches(k, endless)) return true;
      return false;
    case Op::kBoth:
      return Reaches(n.kids[0], endless) && Reaches(n.kids[1], endless);
  }
  return false;
}

// The calls of t into endless jobs, live ones (`dead` false) or those in
// branches that never run.
void EndlessCalls::CallsOf(Term t, const std::vector<char>& endless, bool dead, std::vector<const Node*>* out) const {
  if (t == kNone) return;
  const Node& n = nodes_[static_cast<std::size_t>(t)];
  if (n.op == Op::kCall) {
    if (n.dead == dead && n.callee < endless.size() && endless[n.callee]) out->push_back(&n);
    return;
  }
  for (Term k : n.kids) CallsOf(k, endless, dead, out);
}

std::vector<EndlessCalls::Closer> EndlessCalls::CycleClosers() const {
  // The largest set of jobs whose every path calls into the set: start
  // from all and drop those with a way out until none is left to drop.
  std::vector<char> endless(bodies_.size(), 0);
  for (std::size_t j = 0; j < bodies_.size(); ++j) endless[j] = bodies_[j] != kNone;
  // Callees are numbered after their first callers: going from the last
  // job back settles a chain of calls in one pass.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::size_t j = bodies_.size(); j-- > 0;) {
      if (endless[j] && !Reaches(bodies_[j], endless)) {
        endless[j] = 0;
        dropped = true;
      }
    }
  }
  // A depth-first walk over the calls between endless jobs; a call back to
  // a job still on the walk closes a cycle. Iterative: call chains can be
  // long.
  std::vector<Closer> out;
  std::set<std::pair<std::size_t, std::size_t>> reported;
  enum : char { kNew, kOnWalk, kDone };
  std::vector<char> state(bodies_.size(), kNew);
  struct Frame {
    std::size_t job;
    std::vector<const Node*> calls;
    std::size_t next = 0;
  };
  for (std::size_t root = 0; root < bodies_.size(); ++root) {
    if (!endless[root] || state[root] != kNew) continue;
    std::vector<Frame> walk;
    auto enter = [&](std::size_t j) {
      state[j] = kOnWalk;
      Frame f{j, {}, 0};
      CallsOf(bodies_[j], endless, false, &f.calls);
      CallsOf(bodies_[j], endless, true, &f.calls);
      walk.push_back(std::move(f));
    };
    enter(root);
    while (!walk.empty()) {
      Frame& f = walk.back();
      if (f.next == f.calls.size()) {
        state[f.job] = kDone;
        walk.pop_back();
        continue;
      }
      const Node* call = f.calls[f.next++];
      if (state[call->callee] == kOnWalk) {
        if (reported.emplace(f.job, call->callee).second) out.push_back({f.job, call->site});
      } else if (state[call->callee] == kNew) {
        enter(call->callee);
      }
    }
  }
  return out;
}

}  // namespace check
