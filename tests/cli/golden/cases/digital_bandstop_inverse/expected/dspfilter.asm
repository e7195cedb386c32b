;***********************************************************
; This coefficient file is created by Quarnel for use
; with the Freescale MC56F84789 digital signal controller.
;***********************************************************
;
;                V0      P2 * Z^(-2)  +  P1 * Z^(-1)  + P0
; Cascades are   --   =  ---------------------------------
;                Vin     D2 * Z^(-2)  +  D1 * Z^(-1)  + 1
;
;ntaps is the number of quadratic sections (cascades)
;the number at the end of each coefficient set is the
;number of times the coefficients had to be divided by 2
;in order to avoid overflow.
;This number is repeated to preserve long coefficient boundaries.
;FILTERTYPE = 2 means that this is an IIR filter
;FILTERTYPE = 3 means that this is a synthesized sine wave
;***********************************************************
; Coefficients of the IIR filter
;***********************************************************
;
ntaps    equ     $4
        org x:
states  ds      12*ntaps
;
T0PRELOAD     EQU     12499
T1PRELOAD     EQU     0
FILTERTYPE    EQU     2
;
coef
        dc  $9491      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $1B99       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $695F      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $E1CF       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $9491      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $1B99       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $77E3      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $E8AE       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $F59C      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $3E4E       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $865F      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $34B5       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $E09D      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $E476       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $865F      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $34B5       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $1788      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $F31F       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $FB28      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $FEFE       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $18FE      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $1CA9       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $DEED      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $D865       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $18FE      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $1CA9       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $C33A      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $CE1E       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $5571      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $5FD9       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $B068      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $49A9       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $9096      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $FB53       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $B068      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $49A9       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $151D      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $D6C9       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $9F9C      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $DD07       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
