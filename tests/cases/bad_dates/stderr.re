No\ creation\ time:\ Unknown\ date\ format
Creation: [^\n]*
EdiDate:\ Invalid\ date\ 2021\-04\-01\ for\ format\ CCYYMMDD:\ parsing\ time\ "2021\-04\-01"\ as\ "20060102":\ cannot\ parse\ "\-04\-01"\ as\ "01"
EdiDate:\ Invalid\ date\ 20210229\ for\ format\ CCYYMMDD:\ parsing\ time\ "20210229":\ day\ out\ of\ range
EdiDate:\ Invalid\ date\ 20210229\ for\ format\ CCYYMMDD:\ parsing\ time\ "20210229":\ day\ out\ of\ range
EdiDate:\ Invalid\ date\ 2021\-04\-01\ for\ format\ CCYYMMDD:\ parsing\ time\ "2021\-04\-01"\ as\ "20060102":\ cannot\ parse\ "\-04\-01"\ as\ "01"
EdiDate:\ Invalid\ date\ 20200101\-20200131\ for\ format\ CCYYMMDD\-CCYYMMDD:\ Unknown\ date\ format
EdiDate:\ Invalid\ date\ 20200101\-20200131\ for\ format\ CCYYMMDD\-CCYYMMDD:\ Unknown\ date\ format
