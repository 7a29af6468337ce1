#include "check/context_break.h"

#include <unordered_set>

#include "htmltemplate/escaper/context.h"
#include "htmltemplate/escaper/transition.h"

namespace check {
namespace {

namespace ht = htmltemplate;
using ht::State;

// The parts of a context that say what is open: not the URL part or the JS
// expectation, which actions move without opening anything.
bool SameOpening(const ht::Context& a, const ht::Context& b) {
  return a.state == b.state && a.delim == b.delim && a.attr == b.attr && a.element == b.element;
}

std::string Describe(const ht::Context& c) {
  if (c.element != ht::Element::kNone &&
      (c.state == State::kRCDATA || c.state == State::kJS || c.state == State::kCSS)) {
    switch (c.element) {
      case ht::Element::kScript:
        return "the <script> element opened here has no </script>";
      case ht::Element::kStyle:
        return "the <style> element opened here has no </style>";
      case ht::Element::kTextarea:
        return "the <textarea> element opened here has no </textarea>";
      case ht::Element::kTitle:
        return "the <title> element opened here has no </title>";
      default:
        break;
    }
  }
  switch (c.delim) {
    case ht::Delim::kDoubleQuote:
      return "the attribute value opened here with \" is not closed";
    case ht::Delim::kSingleQuote:
      return "the attribute value opened here with ' is not closed";
    case ht::Delim::kSpaceOrTagEnd:
      return "the attribute value that starts here has no opening quote";
    default:
      break;
  }
  switch (c.state) {
    case State::kTag:
    case State::kAttrName:
    case State::kAfterName:
    case State::kBeforeValue:
      return "the tag opened here has no >";
    case State::kHTMLCmt:
      return "the comment opened here has no -->";
    case State::kJSDqStr:
    case State::kJSSqStr:
    case State::kJSBqStr:
      return "the JS string opened here is not closed";
    case State::kJSRegexp:
      return "the JS regular expression opened here is not closed";
    case State::kJSBlockCmt:
    case State::kCSSBlockCmt:
      return "the comment opened here has no */";
    case State::kCSSDqStr:
    case State::kCSSSqStr:
      return "the CSS string opened here is not closed";
    case State::kCSSDqURL:
    case State::kCSSSqURL:
    case State::kCSSURL:
      return "the CSS url( opened here is not closed";
    default:
      return "the context entered here";
  }
}

class Follower {
 public:
  explicit Follower(const ht::TemplateSet& set) : set_(set) {}

  ContextBreak Run(const ht::Tree& tree) {
    if (tree.root) List(*tree.root);
    ContextBreak out;
    if (failed_) {
      out.found = true;
      out.offset = opened_at_;
      out.what = Describe(before_error_);
    } else if (c_.state != State::kText) {
      out.found = true;
      out.offset = opened_at_;
      out.what = Describe(c_);
    }
    return out;
  }

 private:
  void Move(const ht::Context& next, std::size_t at) {
    if (!SameOpening(next, c_)) opened_at_ = at;
    c_ = next;
  }

  void Text(const ht::TextNode& t) {
    std::string_view s = t.text;
    std::size_t off = 0;
    // The text stands at t.pos; each step starts where the last ended.
    while (off < s.size()) {
      ht::Step step = ht::ContextAfterText(c_, s.substr(off));
      if (step.ctx.state == State::kError) {
        failed_ = true;
        before_error_ = c_;
        return;
      }
      // A step that moves neither the text nor the context would repeat.
      if (step.consumed == 0 && step.ctx.Eq(c_)) return;
      // A step that opens something ends with the byte that opens it.
      Move(step.ctx, t.pos + off + (step.consumed > 0 ? step.consumed - 1 : 0));
      off += step.consumed;
    }
  }

  void List(const ht::ListNode& l) {
    for (const auto& n : l.nodes) {
      if (failed_) return;
      Node(*n);
    }
  }

  void Node(const ht::Node& n) {
    switch (n.type) {
      case ht::NodeType::kText:
        Text(n.As<ht::TextNode>());
        break;
      case ht::NodeType::kAction:
        if (n.As<ht::ActionNode>().pipe->decl.empty()) {
          ht::Context next = ht::Nudge(c_);
          if (next.state == State::kJS) next.js_ctx = ht::JsCtx::kDivOp;
          Move(next, n.pos);
        }
        break;
      case ht::NodeType::kIf:
      case ht::NodeType::kRange:
      case ht::NodeType::kWith: {
        const auto& b = n.As<ht::BranchNode>();
        if (b.list) List(*b.list);
        break;
      }
      case ht::NodeType::kTemplate: {
        // Each template is followed at its first call only (later calls and
        // recursion are taken to leave the context as it was): linear in
        // the templates, and deep calls cannot exhaust the stack.
        const ht::Tree* t = set_.Find(n.As<ht::TemplateNode>().name);
        if (t != nullptr && t->root != nullptr && depth_ < 64 && followed_.insert(t).second) {
          ++depth_;
          List(*t->root);
          --depth_;
        }
        break;
      }
      default:
        break;
    }
  }

  const ht::TemplateSet& set_;
  std::unordered_set<const ht::Tree*> followed_;
  int depth_ = 0;
  ht::Context c_;
  ht::Context before_error_;
  std::size_t opened_at_ = 0;
  bool failed_ = false;
};

}  // namespace

ContextBreak FindContextBreak(const htmltemplate::TemplateSet& set, const htmltemplate::Tree& tree) {
  return Follower(set).Run(tree);
}

}  // namespace check
