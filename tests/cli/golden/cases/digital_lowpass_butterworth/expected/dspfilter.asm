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
ntaps    equ     $2
        org x:
states  ds      12*ntaps
;
T0PRELOAD     EQU     12499
T1PRELOAD     EQU     0
FILTERTYPE    EQU     2
;
coef
        dc  $48C4      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $05AB       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $9172      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $0B56       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $48C4      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $05AB       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $05DC      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $F294       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $D6D5      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $36BE       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
        dc  $6317      ; LEAST SIGNIFICANT WORD OF P2/2
        dc  $0760       ;  MOST SIGNIFICANT WORD OF P2/2
        dc  $C62E      ; LEAST SIGNIFICANT WORD OF P1/2
        dc  $0EC0       ;  MOST SIGNIFICANT WORD OF P1/2
        dc  $6317      ; LEAST SIGNIFICANT WORD OF P0/2
        dc  $0760       ;  MOST SIGNIFICANT WORD OF P0/2
        dc  $91E0      ; LEAST SIGNIFICANT WORD OF -D2/2
        dc  $DB42       ;  MOST SIGNIFICANT WORD OF -D2/2
        dc  $E22E      ; LEAST SIGNIFICANT WORD OF -D1/2
        dc  $473B       ;  MOST SIGNIFICANT WORD OF -D1/2
        dc   1
        dc   1
;
