No\ creation\ time:\ parsing\ time\ "20211301":\ month\ out\ of\ range
Creation: [^\n]*
