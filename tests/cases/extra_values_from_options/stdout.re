<script>var\ extra\ =\ \{"csrf_token":"tok\\u0026en","date":"\d\d-\d\d-\d\d\d\d","verbose_icpc_description":"false"\};</script>\
csrf=tok\&amp;en\ date=\d\d-\d\d-\d\d\d\d\ verbose=false\ n=\
missing=\[\]\ absent\
\
<input\ value="tok\&amp;en">\
